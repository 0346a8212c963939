// Import of a transfer file into the main database: every record matched by waybill number
// and line key, overwritten or added, all in one transaction.
#pragma once

#include "exchange/export_to_transfer.h"
#include "session/session.h"

#include <QString>

#include <functional>
#include <map>

namespace vemo {

struct ImportRequest {
  QString dispatch_mark = QStringLiteral("FSC");  // Text1 发送出库单标志
  QString arrival_mark = QStringLiteral("DDR");   // Text2 到达入库单标志
};

enum class ImportStatus {
  Declined,           // the question was not answered Yes
  NoFile,             // no file chosen
  OwnDispatchExport,  // the station's own dispatch export: skipped without a message
  Failed,             // nothing imported; the main database is as it was
  Imported
};

struct ImportResult {
  ImportStatus status = ImportStatus::Declined;
  QString message;
  std::map<QString, int> added;
  std::map<QString, int> overwritten;
};

// Asks the question, takes the file from choose_file (the open dialog), and imports it.
ImportResult import_from_transfer(Session& session, const std::function<QString()>& choose_file,
                                  const ImportRequest& request, const ExchangeHooks& hooks = {});

// The station's own dispatch export: the file name holds "_fs" and the departure station.
bool is_own_dispatch_export(const QString& file, const QString& start_station);

// The number an arrival in-slip is stored under: a number that starts with the dispatch
// mark (any letter case) has it replaced by the trimmed arrival mark; others stay.
QString renumbered_slip(const QString& bh, const QString& dispatch_mark,
                        const QString& arrival_mark);

}  // namespace vemo
