// The export variants' statements, kept exactly as stored exports expect them.
#include "exchange/transfer_statements.h"

#include "platform/db/sql_text.h"
#include "platform/text/dates.h"

namespace vemo {
namespace {

// The waybill statement has no join piece, so complete_statement appends the date condition
// straight after "where ".
const QString kWaybillSelect = QStringLiteral("select * from yswtd1 where ");

ExportStatement detail(const char* prefix, const char* table) {
  return {QString::fromUtf8(prefix), QString::fromUtf8(table), false};
}

ExportStatement waybills() { return {kWaybillSelect, QStringLiteral("yswtd1"), true}; }

}  // namespace

// Surrounding spaces are trimmed and case is ignored, so " fs " gives Fs. Any other text,
// including an empty one, gives nullopt.
std::optional<ExportScope> export_scope_from_text(const QString& text) {
  const QString upper = text.trimmed().toUpper();
  if (upper == QLatin1String("ALL")) return ExportScope::All;
  if (upper == QLatin1String("FS")) return ExportScope::Fs;
  if (upper == QLatin1String("DD")) return ExportScope::Dd;
  return std::nullopt;
}

// Dd, and any value outside the three names, reaches the return after the switch and gives "DD".
QString export_scope_text(ExportScope scope) {
  switch (scope) {
    case ExportScope::All:
      return QStringLiteral("ALL");
    case ExportScope::Fs:
      return QStringLiteral("FS");
    case ExportScope::Dd:
      break;
  }
  return QStringLiteral("DD");
}

const std::vector<ExportStatement>& export_statements(ExportScope scope) {
  // The full export has fourteen statements, one per transfer table, with the waybill master last.
  // Each target table carries the same name as its source.
  static const std::vector<ExportStatement> all = {
      detail("select rkd2_fs.* from rkd2_fs,yswtd1 where  rkd2_fs.ysth=", "rkd2_fs"),
      detail("select yswtd2.* from yswtd1,yswtd2 where yswtd2.ysth=", "yswtd2"),
      detail("select yshp1.* from yshp1,yswtd1 where  yshp1.ysth=", "yshp1"),
      detail("select yshp2.* from yshp2,yswtd1 where  yshp2.ysth=", "yshp2"),
      detail("select qcyspz1_jhd.* from qcyspz1_jhd,yswtd1 where  qcyspz1_jhd.ysth=",
             "qcyspz1_jhd"),
      detail("select qcyspz1_shd.* from qcyspz1_shd,yswtd1 where  qcyspz1_shd.ysth=",
             "qcyspz1_shd"),
      detail("select ckd1_dd.* from ckd1_dd,yswtd1 where  ckd1_dd.ysth=", "ckd1_dd"),
      detail("select ckd2_dd.* from ckd2_dd ,yswtd1 where  ckd2_dd.ysth=", "ckd2_dd"),
      detail("select rkd1_dd.* from rkd1_dd ,yswtd1 where  rkd1_dd.ysth=", "rkd1_dd"),
      detail("select rkd2_dd.* from rkd2_dd,yswtd1 where  rkd2_dd.ysth=", "rkd2_dd"),
      detail("select ckd1_fs.* from ckd1_fs,yswtd1 where  ckd1_fs.ysth=", "ckd1_fs"),
      detail("select ckd2_fs.* from ckd2_fs,yswtd1 where  ckd2_fs.ysth=", "ckd2_fs"),
      detail("select rkd1_fs.* from rkd1_fs,yswtd1 where  rkd1_fs.ysth=", "rkd1_fs"),
      waybills(),
  };
  // The dispatch warehouse's out-slips arrive at the other station as its in-slips.
  static const std::vector<ExportStatement> fs = {
      waybills(),
      detail("select yswtd2.* from yswtd1,yswtd2 where yswtd2.ysth=", "yswtd2"),
      detail("select yshp1.* from yshp1,yswtd1 where  yshp1.ysth=", "yshp1"),
      detail("select yshp2.* from yshp2,yswtd1 where  yshp2.ysth=", "yshp2"),
      detail("select ckd1_fs.*,ckd1_fs.ckrq as rkrq,ckd1_fs.ckd1_kpd as kpd from "
             "ckd1_fs,yswtd1 where  ckd1_fs.ysth=",
             "rkd1_dd"),
      detail("select ckd2_fs.* from ckd2_fs,yswtd1 where  ckd2_fs.ysth=", "rkd2_dd"),
  };
  // Each statement copies its table into the table of the same name.
  static const std::vector<ExportStatement> dd = {
      waybills(),
      detail("select yswtd2.* from yswtd1,yswtd2 where yswtd2.ysth=", "yswtd2"),
      detail("select yshp1.* from yshp1,yswtd1 where  yshp1.ysth=", "yshp1"),
      detail("select yshp2.* from yshp2,yswtd1 where  yshp2.ysth=", "yshp2"),
      detail("select qcyspz1_shd.* from qcyspz1_shd,yswtd1 where  qcyspz1_shd.ysth=",
             "qcyspz1_shd"),
      detail("select ckd1_dd.* from ckd1_dd,yswtd1 where  ckd1_dd.ysth=", "ckd1_dd"),
      detail("select ckd2_dd.* from ckd2_dd ,yswtd1 where  ckd2_dd.ysth=", "ckd2_dd"),
  };
  // As in export_scope_text, Dd and any unlisted value fall through to the dd list.
  switch (scope) {
    case ExportScope::All:
      return all;
    case ExportScope::Fs:
      return fs;
    case ExportScope::Dd:
      break;
  }
  return dd;
}

// Only Fs fills tables under names other than their sources (ckd1_fs into rkd1_dd, with ckrq also
// selected as rkrq), so its rows are matched by column name. All and Dd copy each table into its
// namesake by position.
CopyBy export_copy_by(ExportScope scope) {
  return scope == ExportScope::Fs ? CopyBy::Name : CopyBy::Position;
}

// Deleting the details before the waybill master relies on the master still being there, because
// each detail delete joins yswtd1 to find its rows.
const QStringList& full_export_delete_prefixes() {
  static const QStringList prefixes = {
      "delete rkd2_fs.* from rkd2_fs,yswtd1 where  rkd2_fs.ysth=",
      "delete  yswtd2.* from yswtd1,yswtd2 where yswtd2.ysth=",
      "delete yshp1.* from yshp1,yswtd1 where  yshp1.ysth=",
      "delete yshp2.* from yshp2,yswtd1 where  yshp2.ysth=",
      "delete qcyspz1_jhd.* from qcyspz1_jhd,yswtd1 where  qcyspz1_jhd.ysth=",
      "delete qcyspz1_shd.* from qcyspz1_shd,yswtd1 where  qcyspz1_shd.ysth=",
      "delete ckd1_dd.* from ckd1_dd ,yswtd1 where  ckd1_dd.ysth=",
      "delete ckd2_dd.* from ckd2_dd ,yswtd1 where  ckd2_dd.ysth=",
      "delete rkd1_dd.* from rkd1_dd ,yswtd1 where  rkd1_dd.ysth=",
      "delete rkd2_dd.* from rkd2_dd,yswtd1 where  rkd2_dd.ysth=",
      "delete ckd1_fs.* from ckd1_fs,yswtd1 where  ckd1_fs.ysth=",
      "delete ckd2_fs.* from ckd2_fs ,yswtd1 where  ckd2_fs.ysth=",
      "delete rkd1_fs.* from rkd1_fs,yswtd1 where  rkd1_fs.ysth=",
      "delete * from yswtd1 where ",
  };
  return prefixes;
}

// Trims both dates and passes them through iso_date_text. The stations and by_station are copied
// unchanged.
std::optional<ExportRange> normalized_range(const ExportRange& range) {
  const std::optional<QString> start = iso_date_text(range.start.trimmed());
  const std::optional<QString> end = iso_date_text(range.end.trimmed());
  if (!start || !end) return std::nullopt;
  ExportRange out = range;
  out.start = *start;
  out.end = *end;
  return out;
}

QString complete_statement(const QString& prefix, bool waybill_statement,
                           const ExportRange& range) {
  // Dates go in unquoted between # marks, which is why the range must already be normalized.
  // Example: "2004-01-01" and "2004-01-31" give " yswtd1.tyrq>=#2004-01-01# and
  // yswtd1.tyrq<=#2004-01-31#".
  const QString dates =
      " yswtd1.tyrq>=#" + range.start + "#" + " and yswtd1.tyrq<=#" + range.end + "#";
  // Station names, unlike the dates, pass through sql_quote.
  const QString stations = range.by_station ? " and yswtd1.fz=" + sql_quote(range.departure) +
                                                  " and yswtd1.dz=" + sql_quote(range.arrival)
                                            : QString();
  // The join piece completes the prefix's "ysth=" as "ysth=yswtd1.ysth  and ", followed by the
  // dates and stations.
  const QString join = waybill_statement ? QString() : QStringLiteral("yswtd1.ysth  and ");
  return prefix + join + dates + stations;
}

QString export_target_path(const QString& chosen, ExportScope scope, const QString& start_station) {
  QString suffix;
  switch (scope) {
    case ExportScope::All:
      suffix = QStringLiteral("_all");
      break;
    case ExportScope::Fs:
      suffix = QStringLiteral("_fs") + start_station;
      break;
    case ExportScope::Dd:
      suffix = QStringLiteral("_dd");
      break;
  }
  // Only a real four-character extension (".mdb") goes; the folder always stays.
  const QString name = chosen.section('/', -1);
  // Only the last path segment is tested. "/d/out.mdb" with Fs and station "A" gives
  // "/d/out_fsA.mdb", while "/d/report" with All gives "/d/report_all.mdb". ".mdb" alone is not
  // longer than four characters, so it is kept.
  const bool extension = name.size() > 4 && name[name.size() - 4] == '.';
  return chosen.left(chosen.size() - (extension ? 4 : 0)) + suffix + QStringLiteral(".mdb");
}

const QStringList& transfer_tables() {
  // Starts with the waybill master yswtd1, followed by the thirteen detail tables.
  static const QStringList tables = {"yswtd1",      "yswtd2",  "yshp1",   "yshp2",   "qcyspz1_jhd",
                                     "qcyspz1_shd", "ckd1_dd", "ckd2_dd", "rkd1_dd", "rkd2_dd",
                                     "ckd1_fs",     "ckd2_fs", "rkd1_fs", "rkd2_fs"};
  return tables;
}

}  // namespace vemo
