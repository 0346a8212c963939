// Warehouse quantity reconciliation.

#include "sheet/reconciliation.h"

#include "data/connections.h"
#include "pages/cell_map.h"
#include "platform/db/sql_text.h"
#include "platform/sheet/sheet.h"
#include "platform/text/number_text.h"

#include <array>
#include <cmath>

namespace vemo {

namespace {

// At most four line positions are compared; stored rows and page lines past the fourth are
// ignored.
constexpr int kMaxPositions = 4;
constexpr int kKinds = 3;
// The column names and the display names of the three kinds share the index k.
const std::array<QString, kKinds> kKindColumns = {"js", "tj", "zl"};
const std::array<QString, kKinds> kKindNames = {QStringLiteral("件数"), QStringLiteral("体积"),
                                                QStringLiteral("重量")};

struct SlipTables {
  QString in;
  QString out;
};

SlipTables slip_tables(const QString& document) {
  // Documents whose name contains "到达" use the _dd tables; all others use the _fs tables.
  if (document.contains(QStringLiteral("到达"))) return {"rkd2_dd", "ckd2_dd"};
  return {"rkd2_fs", "ckd2_fs"};
}

using Sums = std::array<std::array<double, kKinds>, kMaxPositions>;

// Sums by line position, in position order; returns the number of positions read.
int read_sums(Session& session, const QString& table, const QString& waybill, Sums& sums,
              std::array<QString, kMaxPositions>& labels) {
  // Rows are grouped and sorted by fh_wz, so position r is the r-th fh_wz in that order. Slips and
  // the waybill are compared by this rank, not by matching labels.
  const QString sql =
      QStringLiteral("select fh_wz,sum(js) as js,sum(tj) as tj,sum(zl) as zl from ") + table +
      QStringLiteral(" where ysth=") + sql_quote(waybill) +
      QStringLiteral(" group by fh_wz order by fh_wz");
  auto rs = open_query(session, session.main_conn, sql);
  int r = 0;
  for (rs->MoveFirst(); rs->IsOpen() && !rs->Eof() && r < kMaxPositions; rs->MoveNext(), ++r) {
    for (int k = 0; k < kKinds; ++k) sums[r][k] = rs->Value(kKindColumns[k]).toDouble();
    // Each call overwrites labels, so the labels kept are the ones from the last call.
    labels[r] = rs->Text(QStringLiteral("fh_wz"));
  }
  return r;
}

// The open slip's own lines as the page shows them, ranked like stored lines: in manual-save
// mode they are not stored yet, and the clerk checks what is typed, not what was.
int page_sums(Session& session, Sheet& sheet, const QString& table, Sums& sums) {
  // Only block rows of the given table count; each member supplies one column of the slip's lines.
  const std::vector<MapRow> map = read_cell_map(session, session.main_conn, sheet.name());
  std::vector<const MapRow*> members;
  for (const MapRow& row : map) {
    if (row.is_block() && row.table().compare(table, Qt::CaseInsensitive) == 0)
      members.push_back(&row);
  }
  if (members.empty()) return 0;
  int r = 0;
  for (int line = 1; r < kMaxPositions; ++line) {
    bool in_block = false;
    bool filled = false;
    std::array<double, kKinds> quantities{};
    for (const MapRow* member : members) {
      const int row = block_row_of_line(*member, line);
      const auto top = member->first_cell();
      const auto bottom = member->last_cell();
      if (row == 0 || !top || !bottom || row > bottom->row) continue;
      in_block = true;
      const CellValue value = sheet.cell(row, top->col).value();
      if (!value.to_text().trimmed().isEmpty()) filled = true;
      for (int k = 0; k < kKinds; ++k) {
        if (member->column().compare(kKindColumns[k], Qt::CaseInsensitive) == 0)
          quantities[k] = value.to_number().value_or(0);
      }
    }
    if (!in_block) break;
    if (filled) sums[r++] = quantities;
  }
  return r;
}

// Quantities are compared to six decimals, so 0.1 + 0.2 against 0.3 is no excess.
double rounded(double value) { return std::round(value * 1e6) / 1e6; }

}  // namespace

// The sign gets its own place: a space for zero or more, "-" below zero. A leading "0" is dropped,
// so if number_text gives "0.25", the result for -0.25 is "-.25" and for 0.25 is " .25".
QString signed_number_text(double value) {
  QString text = number_text(std::fabs(value));
  if (text.startsWith(QStringLiteral("0."))) text.remove(0, 1);
  return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + text;
}

void reconcile_quantities(Session& session, Sheet& sheet) {
  const QString document = sheet.name();
  const QString waybill = sheet.range(QStringLiteral("i3")).text();
  const SlipTables tables = slip_tables(document);
  Sums in{}, out{}, bill{};
  std::array<QString, kMaxPositions> labels;
  const bool in_slip = document.contains(QStringLiteral("入库单"));
  const bool out_slip = document.contains(QStringLiteral("出库单"));
  // Both slip tables are always read. The waybill's lines are read after them, so its labels are
  // the ones shown.
  read_sums(session, tables.in, waybill, in, labels);
  read_sums(session, tables.out, waybill, out, labels);
  // In manual-save mode the page's own slip is not stored yet: it counts as shown.
  if (session.form1.Check2 && in_slip) {
    in = Sums{};
    page_sums(session, sheet, tables.in, in);
  }
  if (session.form1.Check2 && out_slip) {
    out = Sums{};
    page_sums(session, sheet, tables.out, out);
  }
  const int positions = read_sums(session, QStringLiteral("yswtd2"), waybill, bill, labels);
  // Only the waybill's positions are checked. An in-slip is compared as waybill minus in, an
  // out-slip as in minus out, and any other document keeps differences of 0. A negative difference
  // is an excess and is reported per kind with its size: waybill 10 and in 12 give d = -2, and the
  // message shows " 2".
  for (int r = 0; r < positions; ++r) {
    std::array<double, kKinds> d{};
    for (int k = 0; k < kKinds; ++k) {
      if (in_slip) d[k] = rounded(bill[r][k] - in[r][k]);
      if (out_slip) d[k] = rounded(in[r][k] - out[r][k]);
      if (d[k] >= 0) continue;
      const QString excess = in_slip ? QStringLiteral(" 入库数量大于运单的总数量 ")
                                     : QStringLiteral(" 出库数量大于入库数量 ");
      session.prompts->tell(QStringLiteral("项 ") + labels[r] + " " + kKindNames[k] + excess +
                            signed_number_text(-d[k]) + QStringLiteral("！！"));
    }
    // Each position adds one List3 line with all three differences, whether or not any of them is
    // negative.
    session.form1.List3.items << QStringLiteral("项 ") + labels[r] + " " + kKindNames[0] + " " +
                                     signed_number_text(d[0]) + "," + kKindNames[1] + " " +
                                     signed_number_text(d[1]) + "," + kKindNames[2] + " " +
                                     signed_number_text(d[2]);
  }
  session.form1.List3.visible = true;
}

// A click on List3 clears it and hides it.
void on_list3_clicked(Session& session) {
  session.form1.List3.clear();
  session.form1.List3.visible = false;
}

}  // namespace vemo
