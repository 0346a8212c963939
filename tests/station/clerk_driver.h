// A clerk at the keyboard of a demo station: opens pages as the tree does, selects, types and
// presses Enter, picks from choice lists, answers message boxes from a script, and reads the
// database back.
#pragma once

#include "app/user_list.h"
#include "data/connections.h"
#include "document/open_document.h"
#include "platform/db/recordset.h"
#include "platform/sheet/sheet.h"
#include "platform/sheet/sheet_events.h"
#include "platform/text/dates.h"
#include "sheet/choice_list.h"
#include "sheet/page_events.h"
#include "station/demo_data.h"
#include "station_fixture.h"

#include <QDirIterator>
#include <QFile>

namespace vemo::test {

class ClerkDriver : public DemoStation {
 protected:
  void SetUp() override {
    DemoStation::SetUp();
    start_clerk();
  }

  // The session as the start-up leaves it: scripted message boxes, the departure station
  // from the station's user list, the page's events connected.
  void start_clerk() {
    session.prompts = prompts;
    UserList users;
    ASSERT_TRUE(users.load(session.station_folder + '/' + kUserListName));
    session.start_station = users.start_station();
    connect_page_events(session, sheet());
  }

  // Opens a page as a click in the tree does, with the focus on the grid.
  void open(const QString& page) {
    ASSERT_TRUE(open_document(session, page)) << page;
    session.sheet_edit_mode = kEditGuardArmed;
    sheet().user_focus_in();
  }
  CellPos pos(const QString& address) { return parse_area_address(address)->first(); }
  void select(const QString& address) { sheet().user_select(*parse_area_address(address)); }
  // Selects the cell, types the text and presses Enter, as at the keyboard.
  void type(const QString& address, const QString& input) {
    select(address);
    ASSERT_TRUE(sheet().user_begin_edit(pos(address))) << address;
    ASSERT_TRUE(sheet().user_edit(pos(address), input)) << address;
    sheet().user_key(kKeyEnter);
  }
  // Selects the cells and presses Delete.
  void erase(const QString& address) {
    select(address);
    sheet().user_key(kKeyDelete);
  }
  // Selects the cell and clicks the line of its choice list that offers the item.
  void pick(const QString& address, const QString& item) {
    select(address);
    ASSERT_TRUE(session.form1.List1.visible) << address;
    for (const QString& line : session.form1.List1.items) {
      if (line.mid(line.indexOf('.') + 1) == item) {
        pick_choice(session, line);
        return;
      }
    }
    ADD_FAILURE() << address << " offers no " << item;
  }

  // Rows of a query on the main database, columns joined with '|'.
  QStringList rows(const QString& sql) {
    QStringList result;
    auto rs = open_query(session, session.main_conn, sql);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      QStringList fields;
      for (int i = 0; i < rs->FieldCount(); ++i) fields << rs->Text(i);
      result << fields.join('|');
    }
    return result;
  }
  QString one(const QString& sql) {
    const QStringList r = rows(sql);
    return r.isEmpty() ? QString() : r.front();
  }

  Sheet& sheet() { return session.Spreadsheet1; }
  QString text(const QString& address) { return sheet().range(address).text(); }

  // The clerk works on the demo data's last day, whatever the calendar says.
  FixedToday today_{kDemoLastDay};
  std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
};

inline void copy_folder(const QString& from, const QString& to) {
  QDir().mkpath(to);
  QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString target = to + path.mid(from.size());
    if (it.fileInfo().isDir())
      QDir().mkpath(target);
    else
      ASSERT_TRUE(QFile::copy(path, target)) << path;
  }
}

// The clerk on a private copy of the demo station, for tests that change it freely.
class OwnStationClerk : public ClerkDriver {
 protected:
  void SetUp() override {
    ASSERT_TRUE(own_.isValid());
    copy_folder(folder(), station());
    log_in_at(station());
    start_clerk();
  }
  QString station() const { return own_.filePath(QStringLiteral("station")); }

  // Another user at the same station, as a fresh log-in.
  void log_in_as(const QString& user, const QString& password) {
    session.set_station_folder(station());
    LoginInput input;
    input.user_name = user;
    input.password = password;
    ASSERT_TRUE(log_in(session, input).succeeded) << user;
    session.set_conn = open_connection(session, session.set_db_path);
    start_clerk();
  }

  QTemporaryDir own_;
};

}  // namespace vemo::test
