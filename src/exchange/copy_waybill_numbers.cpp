// Copying waybill and ticket numbers through the main connection's recordsets, so that
// network mode writes to the data server as well.
#include "exchange/copy_waybill_numbers.h"

#include "data/connections.h"
#include "exchange/exchange_texts.h"
#include "platform/db/sql_text.h"
#include "platform/text/log.h"

#include <memory>

namespace vemo {
namespace {

const QString kWhere = QStringLiteral("copy_waybill_numbers");
const QString kTicketPrices = QStringLiteral("QHDJ:ZHDJ:AJDJ");

std::unique_ptr<Recordset> rows_where(Session& session, const QString& table, const QString& column,
                                      const QString& value) {
  auto rs = open_table(session, session.main_conn, table);
  if (!rs->SetFilter(column + '=' + sql_quote(value))) {
    log_skip(kWhere, table + ' ' + column + '=' + value, QStringLiteral("filter refused"));
  }
  return rs;
}

// Writes the new row; a refused row is noted, not silently dropped.
void write_row(Session& session, Recordset& to, const QString& table, CopyResult* result) {
  if (to.Update() && submit_changes(session, to)) {
    ++result->rows_written;
    return;
  }
  log_skip(kWhere, QStringLiteral("new row of ") + table, to.ErrorString());
  to.CancelUpdate();
  if (!result->unwritten.contains(table)) result->unwritten << table;
}

enum class WaybillPhase { Copied, Missing, NewExists };

WaybillPhase copy_waybill(Session& session, const CopyNumbers& numbers, CopyResult* result) {
  for (const QString& table : {QStringLiteral("yswtd1"), QStringLiteral("yswtd2")}) {
    auto from = rows_where(session, table, QStringLiteral("ysth"), numbers.old_ysth);
    if (from->RecordCount() == 0) {
      session.prompts->tell(kCopyWaybillMissing + numbers.old_ysth);
      return WaybillPhase::Missing;
    }
    auto to = rows_where(session, table, QStringLiteral("ysth"), numbers.new_ysth);
    if (to->RecordCount() > 0) {
      session.prompts->tell(copy_waybill_exists(numbers.new_ysth));
      return WaybillPhase::NewExists;
    }
    for (from->MoveFirst(); !from->Eof(); from->MoveNext()) {
      to->AddNew();
      // A column the new row refuses is left empty.
      for (int k = 0; k < from->FieldCount(); ++k) to->SetValue(k, from->Value(k));
      to->SetValue(QStringLiteral("ysth"), numbers.new_ysth);
      write_row(session, *to, table, result);
    }
  }
  return WaybillPhase::Copied;
}

// Gives false when the phase stopped at a message.
bool copy_ticket(Session& session, const CopyNumbers& numbers, CopyResult* result) {
  const QString table = QStringLiteral("yshp1");
  auto from = rows_where(session, table, QStringLiteral("hpbh"), numbers.old_hpbh);
  if (from->RecordCount() == 0) {
    session.prompts->tell(kCopyTicketMissing + numbers.old_hpbh);
    return false;
  }
  auto to = rows_where(session, table, QStringLiteral("hpbh"), numbers.new_hpbh);
  if (to->RecordCount() > 0) {
    session.prompts->tell(copy_ticket_exists(numbers.new_hpbh));
    return false;
  }
  int tickets = rows_where(session, table, QStringLiteral("ysth"), numbers.new_ysth)->RecordCount();
  for (from->MoveFirst(); !from->Eof(); from->MoveNext()) {
    // A waybill has at most a dispatch and an arrival ticket.
    if (tickets + 1 > 2) {
      session.prompts->tell(kCopyTicketLimit);
      return false;
    }
    to->AddNew();
    for (int k = 0; k < from->FieldCount(); ++k) {
      if (kTicketPrices.contains(from->FieldName(k).toUpper())) to->SetValue(k, from->Value(k));
    }
    to->SetValue(QStringLiteral("hpbh"), numbers.new_hpbh);
    to->SetValue(QStringLiteral("ysth"), numbers.new_ysth);
    const int before = result->rows_written;
    write_row(session, *to, table, result);
    if (result->rows_written > before) ++tickets;
  }
  return true;
}

}  // namespace

CopyResult copy_waybill_numbers(Session& session, const CopyNumbers& numbers) {
  CopyResult result;
  const WaybillPhase phase = copy_waybill(session, numbers, &result);
  if (phase == WaybillPhase::Missing) return result;
  result.waybill_copied = phase == WaybillPhase::Copied && result.unwritten.isEmpty();
  if (phase == WaybillPhase::NewExists && !session.prompts->confirm(kCopyContinueTickets))
    return result;
  if (!copy_ticket(session, numbers, &result)) return result;
  result.ticket_copied = !result.unwritten.contains(QStringLiteral("yshp1"));
  result.finished = true;
  if (result.unwritten.isEmpty()) {
    session.prompts->tell(kCopyDone);
  } else {
    session.prompts->tell(QStringLiteral("复制未完成，以下表有数据没有写入：") +
                          result.unwritten.join(QStringLiteral("，")));
  }
  return result;
}

}  // namespace vemo
