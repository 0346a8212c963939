// Final confirmation.
#include "users/confirmation.h"

#include "data/connections.h"
#include "pages/catalog.h"
#include "pages/cell_map.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_text.h"
#include "platform/text/dates.h"
#include "platform/text/log.h"

#include <QTime>

namespace vemo {
namespace {

// The role is trimmed and upper-cased, so " r " counts as read only as well.
bool read_only_user(const Session& session) {
  return session.user_role.trimmed().toUpper() == QStringLiteral("R");
}

// A document keyed by a waybill number maps its number cell to a ysth column; the key
// cells of reports and of the customer register hold dates, choices and names.
bool number_cell_holds_ysth(Session& session, DbConn& conn, const Sheet& sheet,
                            const QString& address) {
  // Only the first cell of a range such as "B3:D3" is checked. An address that cannot be parsed
  // means the page has no number cell.
  const auto cell = parse_cell_address(address.section(':', 0, 0));
  if (!cell) return false;
  // A block row, or a row whose first cell is elsewhere, does not count. The column name ysth
  // matches in any letter case.
  for (const MapRow& row : *shared_cell_map(session, conn, sheet.name())) {
    if (!row.is_block() && row.first_cell() == cell &&
        row.column().compare(QStringLiteral("ysth"), Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

QString now_text() {
  // The time is appended to today's date, separated by a space.
  return today_text() + ' ' + QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

QString confirmed_message(const QString& ysth) {
  return QStringLiteral("运输托号 ") + ysth + QStringLiteral(" 已确认");
}

QString confirm_failed_message(const QString& ysth) {
  return QStringLiteral("运输托号 ") + ysth + QStringLiteral(" 确认失败！");
}

QString no_waybill_message(const QString& ysth) {
  return QStringLiteral("运输托号 ") + ysth + QStringLiteral(" 没有运单，不能确认。");
}

// nullopt separates an unreadable table from a missing row. Callers using value_or(false) treat
// both as no waybill.
std::optional<bool> waybill_exists(Session& session, DbConn& conn, const QString& ysth) {
  auto waybill = open_query(
      session, conn, QStringLiteral("select ysth from yswtd1 where ysth=") + sql_quote(ysth));
  if (!waybill->IsOpen()) return std::nullopt;
  return !waybill->Eof();
}

ConfirmOutcome confirm_waybill(Session& session, DbConn& conn, const QString& ysth) {
  // The role is checked before anything is read or asked.
  if (read_only_user(session)) {
    session.prompts->tell(kReadOnlyCannotConfirm);
    return ConfirmOutcome::ReadOnlyUser;
  }
  // Only this waybill's rows are read (through the index), however long the list grows.
  auto rs = open_table(session, conn, QStringLiteral("qr_table"));
  // Any existing row for the number counts as already registered, whatever its queren says, and
  // nothing is asked or shown. If the table did not open, the user is still asked, and the write
  // below then fails.
  if (rs->IsOpen() && rs->SetFilter(QStringLiteral("ysth=") + sql_quote(ysth)) && !rs->Eof())
    return ConfirmOutcome::AlreadyRegistered;
  // Declining returns before anything is written.
  if (!session.prompts->confirm(kConfirmQuestion, kConfirmTitle)) return ConfirmOutcome::Declined;
  // One update for the whole row: a failure leaves no row behind that claims nothing.
  const bool written = rs->IsOpen() && rs->AddNew() && rs->SetValue(QStringLiteral("ysth"), ysth) &&
                       rs->SetValue(QStringLiteral("queren"), QStringLiteral("已确认")) &&
                       rs->SetValue(QStringLiteral("qr_ren"), session.user_name) &&
                       rs->SetValue(QStringLiteral("qr_sj"), now_text()) && rs->Update() &&
                       submit_changes(session, *rs);
  if (!written) {
    log_skip(QStringLiteral("confirm"), ysth, rs->ErrorString());
    // A pending edit is cancelled, so the recordset is not left holding a half-filled row.
    if (rs->EditPending()) rs->CancelUpdate();
    session.prompts->tell(confirm_failed_message(ysth));
    return ConfirmOutcome::WriteFailed;
  }
  session.prompts->tell(confirmed_message(ysth));
  return ConfirmOutcome::Confirmed;
}

ConfirmOutcome confirm_page_waybill(Session& session, DbConn& conn, Sheet& sheet,
                                    MissingWaybill missing) {
  if (read_only_user(session)) {
    session.prompts->tell(kReadOnlyCannotConfirm);
    return ConfirmOutcome::ReadOnlyUser;
  }
  // A page with no catalog row gets an empty address, which fails the number-cell check and
  // returns NoWaybill.
  const auto catalog = read_catalog_row(session, conn, sheet.name());
  // The waybill number is the first key cell; a freight ticket adds its ticket number.
  const QString address = catalog ? catalog->ysthdz.section('*', 0, 0).trimmed() : QString();
  if (!number_cell_holds_ysth(session, conn, sheet, address)) {
    log_skip(QStringLiteral("confirm"), sheet.name(), QStringLiteral("not a waybill document"));
    if (missing == MissingWaybill::Tell) session.prompts->tell(kNotAWaybillPage);
    return ConfirmOutcome::NoWaybill;
  }
  // The cell's shown text is read, with spaces trimmed.
  const QString number = sheet.range(address).text().trimmed();
  if (number.isEmpty()) {
    session.prompts->tell(kWaybillNumberEmpty);
    return ConfirmOutcome::NoNumber;
  }
  // An unreadable waybill table is treated like a missing waybill.
  if (!waybill_exists(session, conn, number).value_or(false)) {
    log_skip(QStringLiteral("confirm"), number, QStringLiteral("no waybill"));
    if (missing == MissingWaybill::Tell) session.prompts->tell(no_waybill_message(number));
    return ConfirmOutcome::NoWaybill;
  }
  // confirm_waybill checks the role again before asking.
  return confirm_waybill(session, conn, number);
}

}  // namespace vemo
