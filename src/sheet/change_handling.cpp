// What the page does after the user changed cells: formula re-entry, the commit, the
// look-ups and the rules of the waybill, the freight ticket and the warehouse slips.

#include "document/cell_commit.h"
#include "document/cell_save.h"
#include "document/page_records.h"
#include "document/page_save.h"
#include "document/save_scope.h"
#include "pages/catalog.h"
#include "platform/sheet/cell_address.h"
#include "platform/sheet/sheet.h"
#include "platform/text/dates.h"
#include "platform/text/log.h"
#include "platform/text/number_text.h"
#include "sheet/page_events.h"
#include "sheet/party_lookup.h"
#include "sheet/reconciliation.h"

#include <QStringList>

#include <cmath>

namespace vemo {

namespace {

const QString kWhere = QStringLiteral("change handling");

bool is_one_of(const QString& address, const QStringList& addresses) {
  return addresses.contains(address.toUpper());
}

// The ticket's cells are merged areas, which the grid reports whole ("M19:O19"): their
// top-left cell names them as well.
bool starts_at_one_of(const Range& range, const QStringList& cells) {
  return is_one_of(range.address(), cells) ||
         is_one_of(cell_address_text(range.area().first()), cells);
}

// The date cell gets today's date when the number of a new document is entered and the
// date is still empty; a stored document is only looked at, even one without a date. Manual
// save is off while it is stored. The write itself raises no change: handled as an edit, it
// would run the page rules again and overwrite the loaded station.
void fill_today(Session& session, Sheet& sheet, const QString& date_cell, bool new_document) {
  if (!new_document || !sheet.range(date_cell).text().trimmed().isEmpty()) return;
  // A number cleared or declined leaves no document to date.
  const QString key = read_page_ysth(session, session.main_conn, sheet);
  for (const QString& part : key.split('*')) {
    if (part.trimmed().isEmpty()) return;
  }
  const bool ticked = session.form1.Check2;
  set_check2(session, false);
  sheet.set_enable_events(false);
  sheet.range(date_cell).set_value(today_text());
  save_cell(session, session.main_conn, sheet, date_cell,
            read_page_ysth(session, session.main_conn, sheet));
  sheet.set_enable_events(true);
  set_check2(session, ticked);
}

double amount_of(Sheet& sheet, const QString& address) {
  const CellValue value = sheet.range(address).value();
  if (value.is_empty()) return 0;
  const auto number = value.to_number();
  if (!number) {
    log_skip(kWhere, address, QStringLiteral("not an amount, counted as 0"));
    return 0;
  }
  return *number;
}

// Amounts are compared to the fen: binary fractions (0.1 + 0.2) must not raise a warning.
long long fen(double amount) { return std::llround(amount * 100.0); }

void check_ticket_total(Session& session, Sheet& sheet, const Range& range) {
  const double booked = amount_of(sheet, QStringLiteral("m19:O19"));
  const double cash = amount_of(sheet, QStringLiteral("p19:r19"));
  const double collected = amount_of(sheet, QStringLiteral("s19:u19"));
  const double total = amount_of(sheet, QStringLiteral("d18:l18"));
  if (fen(total) == fen(booked) + fen(cash) + fen(collected)) return;
  session.prompts->tell(kTicketSumMismatch);
  sheet.range(range.address()).select();
}

// Marks the session's change as being processed. The processing writes cells with events on
// (the maker's name, loaded values); those changes are its own and must not run the page
// rules again, or the waybill's station would be overwritten in the middle of a load.
class ChangeInProgress {
 public:
  explicit ChangeInProgress(Session& session) : session_(session) {
    session_.change_in_progress = true;
  }
  ~ChangeInProgress() { session_.change_in_progress = false; }
  ChangeInProgress(const ChangeInProgress&) = delete;
  ChangeInProgress& operator=(const ChangeInProgress&) = delete;

 private:
  Session& session_;
};

const QStringList kSlipDocuments = {
    QStringLiteral("入库单（到达）"), QStringLiteral("入库单（发送）"),
    QStringLiteral("出库单（到达）"), QStringLiteral("出库单（发送）")};
const QStringList kQuantityCells = {"F8", "F9", "F10", "G8", "G9", "G10", "H8", "H9", "H10"};

}  // namespace

bool holds_formula(const Range& range) {
  return range.valid() && range.sheet()->has_formula(range.area().first());
}

void fill_departure_station(Session& session, Sheet& sheet) {
  const QString cell = QStringLiteral("C5:D5");
  // Another station's waybill keeps its own departure station, and so does one the clerk
  // typed; the clerk's save mode stays as it is.
  if (!sheet.range(cell).text().trimmed().isEmpty()) return;
  const QString key = read_page_ysth(session, session.main_conn, sheet);
  if (key.trimmed().isEmpty()) return;
  const bool events = sheet.enable_events();
  sheet.set_enable_events(false);
  sheet.range(cell).set_value(session.start_station);
  save_cell(session, session.main_conn, sheet, cell, key);
  sheet.set_enable_events(events);
}

void on_content_changed(Session& session, const Range& range) {
  MainWindowModel& form = session.form1;
  form.List1.visible = false;
  form.List2.visible = false;
  if (!range.valid()) return;
  Sheet& sheet = *range.sheet();
  const QString address = range.address().toUpper();

  // A formula is put back as it was typed; with events off, or the write would raise this
  // very change again without end.
  if (holds_formula(range)) {
    const QString formula = range.formula();
    sheet.set_enable_events(false);
    sheet.range(address).set_formula(formula);
    sheet.set_enable_events(true);
    return;
  }
  if (session.sheet_edit_mode != kEditGuardArmed) return;
  if (session.change_in_progress) {
    log_debug(kWhere, address + QStringLiteral(" was written by the processing itself"));
    return;
  }
  const ChangeInProgress in_progress(session);
  // The commit and the page rules that follow it are one action: what they could not store
  // is told once, at its end.
  const SaveScope save_scope(session, sheet);

  const QString document = sheet.name();
  const bool dated_number = (document == kWaybillDocument && address == QStringLiteral("M2")) ||
                            (document == kTicketDocument && starts_at_one_of(range, {"T2", "U2"}));
  // Whether the number was a stored document's is known only before the commit may create it.
  const bool new_document = dated_number && !page_record_stored(session, session.main_conn, sheet);

  session.pump();
  commit_cell_edit(session, range);
  session.pump();

  run_party_lookup_for(session, sheet, LookupTrigger::Typed);

  if (document == kWaybillDocument) {
    if (!is_one_of(address, {"M2", "C5:D5"})) fill_departure_station(session, sheet);
    if (dated_number) fill_today(session, sheet, QStringLiteral("C4:D4"), new_document);
  }
  if (document == kTicketDocument) {
    if (dated_number) fill_today(session, sheet, QStringLiteral("J4:L4"), new_document);
    if (starts_at_one_of(range, {"M19", "P19", "S19"})) check_ticket_total(session, sheet, range);
  }

  if (kQuantityCells.contains(address) && kSlipDocuments.contains(document)) {
    if (form.Check2) {
      session.pump();
      commit_cell_edit(session, range);
      session.pump();
    }
    form.List3.clear();
    reconcile_quantities(session, sheet);
  } else {
    form.List3.clear();
    form.List3.visible = false;
  }
  sheet.set_enable_events(true);
  session.sheet_edit_mode = kEditGuardDisarmed;
}

}  // namespace vemo
