// What each export variant copies: the select statements, their target tables, the delete
// statements of the full export, and the name of the file written.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vemo {

enum class ExportScope { All, Fs, Dd };

// "ALL", "FS", "DD" in any letter case; nullopt for anything else.
std::optional<ExportScope> export_scope_from_text(const QString& text);
QString export_scope_text(ExportScope scope);

// How a variant's rows go into the target table.
enum class CopyBy { Position, Name };

struct ExportStatement {
  QString select_prefix;           // completed by the join piece and the conditions
  QString table;                   // target table in the transfer file
  bool waybill_statement = false;  // the waybill master: no join piece
};

// The dialog's texts that narrow an export.
struct ExportRange {
  QString start;  // 2004/1/1 or 2004-01-01
  QString end;
  QString departure;
  QString arrival;
  bool by_station = false;
};

const std::vector<ExportStatement>& export_statements(ExportScope scope);
CopyBy export_copy_by(ExportScope scope);
// Delete prefixes of the full export, in the order of its statements (waybill master last).
const QStringList& full_export_delete_prefixes();

// The start and end typed as dates; nullopt when one of them is not a date.
std::optional<ExportRange> normalized_range(const ExportRange& range);

// prefix & J & D & S for a detail statement, prefix & D & S for the waybill statement.
// The range must be normalized (dates are spliced as they stand).
QString complete_statement(const QString& prefix, bool waybill_statement, const ExportRange& range);

// The chosen name without its last four characters, the variant's suffix, ".mdb".
QString export_target_path(const QString& chosen, ExportScope scope, const QString& start_station);

// The fourteen document tables, in the order the import walks them.
const QStringList& transfer_tables();

}  // namespace vemo
