// A clerk at the keyboard of a demo station: opens pages as the tree does, selects, types and
// presses Enter, picks from choice lists, answers message boxes from a script, and reads the
// database back.
#pragma once

#include "app/user_list.h"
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

  // The clerk works on the demo data's last day, whatever the calendar says.
  FixedToday today_{kDemoLastDay};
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
    log_in_as_admin(station());
    start_clerk();
  }
  QString station() const { return own_.filePath(QStringLiteral("station")); }

  // Another user at the same station, as a fresh log-in.
  void log_in_as(const QString& user, const QString& password) {
    log_in_at(station(), user, password);
    start_clerk();
  }

  QTemporaryDir own_;
};

}  // namespace vemo::test
