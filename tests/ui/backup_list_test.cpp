// The backup list (List2) is wide enough to show each item whole, the backup number at its end.
#include "app/settings.h"
#include "app/shutdown.h"
#include "ui_fixture.h"

#include <QFile>
#include <QFontMetrics>
#include <QListWidget>

namespace vemo::test {
namespace {

class BackupList : public FrameFixture {};

TEST_F(BackupList, ShowsTheWholeItems) {
  MainWindow* form1 = start_and_log_in(kAdmin, kAdminPassword);
  ASSERT_TRUE(form1);
  for (int n = 1; n <= 2; ++n)
    ASSERT_TRUE(QFile::copy(session().main_db_path, backup_path(session(), n)));
  show_backup_choice(session());
  form1->sync_from_model();
  QListWidget* list = form1->List2();
  ASSERT_EQ(list->count(), 2);
  const QFontMetrics metrics(list->font());
  for (int i = 0; i < list->count(); ++i) {
    const QString item = list->item(i)->text();
    EXPECT_GE(list->viewport()->width(), metrics.horizontalAdvance(item)) << item;
  }
}

}  // namespace
}  // namespace vemo::test
