// The departure station and the choice of a backup to restore.
#include "app/settings.h"

#include "app/backup_restore.h"
#include "app/shutdown.h"
#include "data/connections.h"
#include "data/scramble.h"
#include "platform/text/dates.h"
#include "platform/text/log.h"
#include "platform/text/number_text.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vemo {
namespace {

const QString kWhere = QStringLiteral("backup restore");

// The restore id an item ends with: its last character, the backup number, or "0-g" for a
// kept main database; empty when it names none.
QString item_restore_id(const QString& item) {
  // Only 0 … 4: any other character would reach a file that is not a backup (澜川x.mdb is
  // the compaction copy).
  static const QRegularExpression id(QStringLiteral("(0-[1-9][0-9]*|[0-4])$"));
  return id.match(item).captured(1);
}

QString backup_item(const RestoreSource& source) {
  const QString what =
      source.id.startsWith('0') ? QStringLiteral(" 恢复前的主数据库") : QStringLiteral(" 备份");
  return date_text(source.modified.date()) + ' ' +
         source.modified.time().toString(QStringLiteral("HH:mm")) + what + source.id;
}

}  // namespace

QString restore_question(const QString& item) {
  return QStringLiteral("你确定选择 ") + item + QStringLiteral("？");
}

void show_backup_choice(Session& session) {
  ListBoxModel& list = session.form1.List2;
  list.clear();
  if (!is_restore_allowed(session)) {
    session.prompts->tell(kRestoreAdminsOnly, kRestoreTitle, PromptIcon::Exclamation);
    return;
  }
  for (const RestoreSource& source : restore_sources(session)) list.items << backup_item(source);
  list.visible = true;
}

bool on_list2_clicked(Session& session, const QString& item) {
  bool replaced = false;
  if (!is_restore_allowed(session)) {
    session.prompts->tell(kRestoreAdminsOnly, kRestoreTitle, PromptIcon::Exclamation);
  } else if (session.prompts->confirm(restore_question(item), kRestoreTitle)) {
    const QString id = item_restore_id(item);
    if (id.isEmpty()) {
      log_skip(QStringLiteral("backup restore"), item, QStringLiteral("names no backup"));
    } else {
      session.main_conn = DbConn{};
      const RestoreOutcome outcome = restore_backup(session, id);
      replaced = outcome.restored;
      session.main_conn = open_connection(session, session.main_db_path);
      session.prompts->tell(outcome.message, kRestoreTitle,
                            replaced ? PromptIcon::Information : PromptIcon::Exclamation);
    }
  }
  session.form1.List2.visible = false;
  return replaced;
}

bool is_restore_allowed(const Session& session) {
  return session.user_role.toUpper() == QLatin1String("ADMIN") || session.developer_mode();
}

void set_departure_station(Session& session, UserList& user_list, const QString& station) {
  session.start_station = station;
  // A workbook that could not be read is not replaced by one holding only the station.
  if (!user_list.loaded()) {
    log_skip(QStringLiteral("departure station"), station, QStringLiteral("no user list"));
    return;
  }
  user_list.set_start_station(station);
}

}  // namespace vemo
