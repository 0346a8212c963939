// Export of a date range of documents into a new transfer file, optionally deleting the
// exported records from the main database afterwards (administrators, full export only).
#pragma once

#include "exchange/transfer_statements.h"
#include "session/session.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace vemo {

struct ExportRequest {
  ExportScope scope = ExportScope::All;
  ExportRange range;
  bool delete_exported = false;  // CheckBox1 删除导出数据
};

struct ExchangeHooks {
  std::function<void(int percent)> progress;
  // Runs after the transfer file is written and closed, before it is read back: tests
  // damage the file here to show that nothing is deleted then.
  std::function<void(const QString& written_file)> before_verify;
};

enum class ExportStatus {
  NoFile,       // no file name chosen: nothing done, nothing shown
  Failed,       // nothing usable written; the main database is unchanged
  Incomplete,   // the file was written without some tables; nothing deleted
  Exported,     // every selected row is in the file (and deleted, when asked)
  DeleteFailed  // the file is complete, the deletion was rolled back
};

struct ExportResult {
  ExportStatus status = ExportStatus::NoFile;
  QString target;                   // the file written
  QString message;                  // what the clerk was shown
  std::map<QString, int> exported;  // rows per target table
  bool deleted = false;
};

// The dialog's 确定: exports into a file named after chosen_file (the save dialog's
// answer; empty: nothing happens) and shows the final message.
ExportResult export_to_transfer(Session& session, const QString& chosen_file,
                                const ExportRequest& request, const ExchangeHooks& hooks = {});

// Deletion is offered to administrators on the full export only.
bool may_delete_exported(const Session& session, ExportScope scope);

}  // namespace vemo
