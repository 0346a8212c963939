// The session a test drives, as a clerk at the keyboard would: scripted message boxes, the
// page on screen, typing and keys, statements on the databases and rows read back.
// SmallStation builds the station it works on; the demo-station fixtures log in to a built one.
#pragma once

#include "support/db_helpers.h"

#include "app/login.h"
#include "data/connections.h"
#include "document/open_document.h"
#include "platform/sheet/cell_address.h"
#include "platform/sheet/sheet.h"
#include "platform/sheet/sheet_events.h"
#include "session/session.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace vemo::test {

// Selects the cell, types the text and presses Enter, as at the keyboard.
inline void type_into(Sheet& sheet, const QString& address, const QString& input) {
  const CellPos pos = parse_area_address(address)->first();
  sheet.user_select(*parse_area_address(address));
  ASSERT_TRUE(sheet.user_begin_edit(pos)) << address.toStdString();
  ASSERT_TRUE(sheet.user_edit(pos, input)) << address.toStdString();
  sheet.user_key(kKeyEnter);
}

class StationSession : public ::testing::Test {
 protected:
  // Logs a user in at a station folder as the log-in dialog does, and opens the settings
  // database the pages need.
  void log_in_at(const QString& station, const QString& user, const QString& password) {
    session.set_station_folder(station);
    LoginInput input;
    input.user_name = user;
    input.password = password;
    ASSERT_TRUE(log_in(session, input).succeeded) << user.toStdString();
    session.set_conn = open_connection(session, session.set_db_path);
  }

  void settings(std::initializer_list<QString> statements) {
    run_statements(*session.set_conn.local, statements);
  }
  void main_db(std::initializer_list<QString> statements) {
    run_statements(*session.main_conn.local, statements);
  }

  // Rows of a query on the main database, columns joined with '|'.
  QStringList rows(const QString& sql) {
    return recordset_rows(*open_local_query(session.main_conn, sql));
  }
  // The first row of a query, or an empty text.
  QString one(const QString& sql) { return rows(sql).value(0); }

  Sheet& sheet() { return session.Spreadsheet1; }
  QString text(const QString& address) { return sheet().range(address).text(); }
  // Puts a value on the page without any event.
  void put(const QString& address, const QString& input) {
    sheet().set_enable_events(false);
    sheet().range(address).set_value(input);
    sheet().set_enable_events(true);
  }

  // Opens a page as a click in the tree does, with the focus on the grid.
  void open(const QString& page) {
    ASSERT_TRUE(open_document(session, page)) << page.toStdString();
    session.sheet_edit_mode = kEditGuardArmed;
    sheet().user_focus_in();
  }
  CellPos pos(const QString& address) { return parse_area_address(address)->first(); }
  void select(const QString& address) { sheet().user_select(*parse_area_address(address)); }
  void type(const QString& address, const QString& input) { type_into(sheet(), address, input); }
  void key(int code) { sheet().user_key(code); }

  Session session;
  std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
};

}  // namespace vemo::test
