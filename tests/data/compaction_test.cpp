// Compaction of the main database: smaller file, same data, mode's form, nothing lost on failure.
#include "data/compaction.h"
#include "data/recovery.h"
#include "data/scramble.h"
#include "platform/db/scramble_layout.h"
#include "support/raw_db.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace vemo {
namespace {

using test::file_bytes;
using test::RawDb;

// Only fills in paths and the marker; no database file is created. The main and settings paths lie
// in the directory itself, or in a subfolder of it that is made when needed.
DataState station(const test::TempDir& dir, const QString& marker,
                  const QString& folder = QString()) {
  // An empty folder name means the directory root; the case with the quoted folder name uses a
  // subfolder.
  const QString base = folder.isEmpty() ? dir.path() : dir.file(folder);
  QDir().mkpath(base);
  DataState state;
  state.main_db_path = base + QString::fromUtf8("/澜川.mdb");
  state.set_db_path = base + "/nb_set.mdb";
  state.dev_marker = marker;
  return state;
}

// A main database that lost most of its rows, in the marker's form.
void make_grown_db(const DataState& state) {
  {
    // The scope closes the raw connection before the file is brought into the marker's form.
    RawDb db(state.main_db_path);
    // With 1024-byte pages, 2000 rows are inserted, and deleting every id that is not a multiple
    // of 20 leaves 100 rows. The freed pages stay in the file, which gives compaction something to
    // shrink.
    ASSERT_EQ(db.exec("PRAGMA page_size=1024; CREATE TABLE t(id INTEGER, note TEXT)"), SQLITE_OK);
    ASSERT_EQ(db.exec(test::insert_rows_sql("t", 1, 2000)), SQLITE_OK);
    ASSERT_EQ(db.exec("DELETE FROM t WHERE id % 20 <> 0"), SQLITE_OK);
  }
  // The file is written plain and only then brought into the form of its marker: scrambled for the
  // normal marker, plain for the developer marker.
  sync_file_scramble(state.dev_marker, state.main_db_path);
}

// Opened read-only through the scramble VFS; the tests read both plain and scrambled files this
// way.
QStringList all_rows(const QString& path, const QString& table = "t") {
  RawDb db(path, scramble_vfs_name(), SQLITE_OPEN_READONLY);
  // Ordering by id makes row lists from before and after compaction compare equal.
  return db.rows("SELECT * FROM " + table + " ORDER BY id");
}

TEST(CompactMainDb, LeavesASmallerFileWithTheSameDataInTheModesForm) {
  const struct {
    const char* name;
    QString marker;
    bool earlier_copy;
    const char* folder;
    FileForm form;
  } cases[] = {
      {"normal mode", kNormalMarker, false, "", FileForm::Scrambled},
      {"developer mode", kDeveloperMarker, false, "", FileForm::Plain},
      {"copy left by an earlier run", kNormalMarker, true, "", FileForm::Scrambled},
      {"folder name with a quote", kNormalMarker, false, "it's 站", FileForm::Scrambled},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    const DataState state = station(dir, c.marker, QString::fromUtf8(c.folder));
    make_grown_db(state);
    ASSERT_EQ(file_form(state.main_db_path), c.form) << c.name;
    // The copy sits beside the main file, with an x added to its base name.
    const QString copy = compaction_copy_path(state);
    EXPECT_EQ(copy, QFileInfo(state.main_db_path).path() + QString::fromUtf8("/澜川x.mdb"));
    if (c.earlier_copy) {
      // A leftover file already at the copy path must not stop compaction, and it must be gone
      // afterwards.
      ASSERT_TRUE(test::write_file(copy, "left over"));
    }
    const QStringList rows = all_rows(state.main_db_path);
    // 2000 rows, of which every twentieth id survives, gives 100.
    ASSERT_EQ(rows.size(), 100) << c.name;
    const qint64 size = QFileInfo(state.main_db_path).size();

    QList<int> progress;
    QStringList steps;
    // A negative percent reports a step without a number, so only non-negative values are
    // recorded. Each step text is kept once, in the order it first appears.
    const CompactOutcome outcome = compact_main_db(state, [&](const QString& step, int percent) {
      if (percent >= 0) progress << percent;
      if (!steps.contains(step)) steps << step;
    });
    EXPECT_EQ(outcome.result, CompactResult::Compacted) << c.name;
    ASSERT_FALSE(progress.isEmpty()) << c.name;
    EXPECT_EQ(progress.first(), 0) << c.name;
    EXPECT_EQ(progress.last(), 100) << c.name;
    // The checks before and after the copy say so while they run.
    EXPECT_EQ(steps,
              (QStringList{QStringLiteral("正在检查数据库…"), QStringLiteral("正在压缩数据库…"),
                           QStringLiteral("正在检查压缩后的数据库…"), QStringLiteral("压缩完毕")}))
        << c.name;
    // The freed pages of 1900 deleted rows must be dropped, leaving less than a quarter of the
    // original size.
    EXPECT_LT(QFileInfo(state.main_db_path).size(), size / 4) << c.name;
    EXPECT_EQ(all_rows(state.main_db_path), rows) << c.name;
    EXPECT_EQ(file_form(state.main_db_path), c.form) << c.name;
    EXPECT_FALSE(QFile::exists(copy)) << c.name;
    RawDb db(state.main_db_path);
    // An integrity_check answer of "ok" shows the compacted file is a sound database.
    EXPECT_EQ(db.value("PRAGMA integrity_check"), "ok") << c.name;
  }
}

// Table b is damaged, so the engine refuses to compact; table a must survive untouched.
void make_damaged_db(const DataState& state) {
  int root = 0;
  {
    RawDb db(state.main_db_path);
    ASSERT_EQ(db.exec("PRAGMA page_size=1024; CREATE TABLE a(id INTEGER, note TEXT);"
                      "CREATE TABLE b(id INTEGER, note TEXT)"),
              SQLITE_OK);
    ASSERT_EQ(db.exec(test::insert_rows_sql("a", 1, 50)), SQLITE_OK);
    ASSERT_EQ(db.exec(test::insert_rows_sql("b", 1, 300)), SQLITE_OK);
    // rootpage is the 1-based number of the page that holds table b's tree.
    root = db.value("SELECT rootpage FROM sqlite_master WHERE name = 'b'").toInt();
  }
  // Page 1 holds the schema, so b's root is always later; this also keeps the overwrite clear of
  // the file header.
  ASSERT_GT(root, 1);
  QFile file(state.main_db_path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // Page n starts at (n - 1) * 1024 because of the 1024-byte page size; for example, root 4 starts
  // at byte 3072.
  ASSERT_TRUE(file.seek((root - 1) * 1024));
  // Filling b's root page with 0xff breaks that tree, while table a's pages stay as they were.
  ASSERT_EQ(file.write(QByteArray(1024, '\xff')), 1024);
  file.close();
  sync_file_scramble(state.dev_marker, state.main_db_path);
}

TEST(CompactMainDb, AFailedCompactionLeavesTheMainFileAsItWas) {
  for (const QString& marker : {kNormalMarker, kDeveloperMarker}) {
    test::TempDir dir;
    const DataState state = station(dir, marker);
    make_damaged_db(state);
    // The exact bytes are kept so the test can show that a failed compaction does not even rewrite
    // the file.
    const QByteArray original = file_bytes(state.main_db_path);
    const QStringList rows = all_rows(state.main_db_path, "a");
    ASSERT_EQ(rows.size(), 50);

    const CompactOutcome outcome = compact_main_db(state);
    EXPECT_EQ(outcome.result, CompactResult::Failed) << marker.toStdString();
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("数据库压缩失败")))
        << marker.toStdString();
    EXPECT_EQ(file_bytes(state.main_db_path), original) << marker.toStdString();
    EXPECT_EQ(all_rows(state.main_db_path, "a"), rows) << marker.toStdString();
    EXPECT_FALSE(QFile::exists(compaction_copy_path(state))) << marker.toStdString();
  }
}

TEST(CompactMainDb, LeavesAloneWhatItCannotRead) {
  const struct {
    const char* name;
    QByteArray content;  // null: no file
    CompactResult result;
  } cases[] = {
      {"missing", QByteArray(), CompactResult::Skipped},
      {"not a database", QByteArray(8192, 'x'), CompactResult::Failed},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    const DataState state = station(dir, kNormalMarker);
    // A null array means no file is written; QByteArray("") would be empty but not null.
    if (!c.content.isNull()) {
      ASSERT_TRUE(test::write_file(state.main_db_path, c.content));
    }
    // A missing file is Skipped and an unreadable one is Failed; neither case writes the main file
    // or leaves a copy.
    EXPECT_EQ(compact_main_db(state).result, c.result) << c.name;
    EXPECT_EQ(QFile::exists(state.main_db_path), !c.content.isNull()) << c.name;
    // Reading a missing path is compared with an empty array.
    EXPECT_EQ(file_bytes(state.main_db_path), c.content.isNull() ? QByteArray() : c.content)
        << c.name;
    EXPECT_FALSE(QFile::exists(compaction_copy_path(state))) << c.name;
  }
}

// A crash left a journal beside the main file. Copying the file alone would compact the
// unfinished transaction and leave the old journal to be played into the new file.
TEST(CompactMainDb, RollsBackAnUnfinishedTransactionBeforeCopying) {
  test::TempDir dir;
  const DataState state = station(dir, kNormalMarker);
  // The database is built under a separate name, and the crash state is then written under the
  // main name.
  const QString source = dir.file("source.mdb");
  {
    RawDb db(source);
    ASSERT_EQ(db.exec("PRAGMA page_size=1024; CREATE TABLE t(id INTEGER PRIMARY KEY, note TEXT)"),
              SQLITE_OK);
    ASSERT_EQ(db.exec(test::insert_rows_sql("t", 1, 200)), SQLITE_OK);
  }
  // The source is scrambled before the snapshot, so the main file starts in normal-mode form.
  ASSERT_EQ(ensure_scrambled(source), ScrambleSync::Scrambled);
  // These 200 committed rows are all that may remain once the unfinished transaction is rolled
  // back.
  const QStringList committed = all_rows(source);
  ASSERT_TRUE(test::write_crash_snapshot(source, state.main_db_path));

  EXPECT_EQ(compact_main_db(state).result, CompactResult::Compacted);
  // The journal must be gone, so it cannot be played into the compacted file later.
  EXPECT_FALSE(QFile::exists(state.main_db_path + "-journal"));
  EXPECT_EQ(file_form(state.main_db_path), FileForm::Scrambled);
  EXPECT_EQ(all_rows(state.main_db_path), committed);
  RawDb db(state.main_db_path);
  EXPECT_EQ(db.value("PRAGMA integrity_check"), "ok");
}

// What a compaction of the earlier kind left when it was killed: the whole data in the plain
// copy 澜川x.mdb, and under the main name a partial file with its journal.
TEST(RecoverStation, PutsTheCompleteCopyBackInPlaceOfABrokenMainFile) {
  const struct {
    const char* name;
    QByteArray main;  // null: no main file
  } cases[] = {
      {"main file missing", QByteArray()},
      {"main file empty", QByteArray("")},
      {"main file not a database", QByteArray(5000, 'z')},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    const DataState state = station(dir, kNormalMarker);
    make_grown_db(state);
    const QStringList rows = all_rows(state.main_db_path);
    const QString copy = compaction_copy_path(state);
    // Renaming leaves the complete data only under the copy's name; each case then puts a missing,
    // empty or garbage main file in its place.
    ASSERT_TRUE(QFile::rename(state.main_db_path, copy));
    if (!c.main.isNull()) {
      ASSERT_TRUE(test::write_file(state.main_db_path, c.main));
    }

    // recover_station works from the folder alone and returns one message per thing it did; here
    // exactly one, naming the copy.
    const QStringList messages = recover_station(dir.path());
    ASSERT_EQ(messages.size(), 1) << c.name;
    EXPECT_TRUE(messages.first().contains(QStringLiteral("澜川x.mdb"))) << c.name;
    // The same rows under the main name show the copy was moved back.
    EXPECT_EQ(all_rows(state.main_db_path), rows) << c.name;
    EXPECT_FALSE(QFile::exists(copy)) << c.name;
  }
}

TEST(RecoverStation, RemovesLeftoversBesideASoundMainFileAndTellsNothingOtherwise) {
  test::TempDir dir;
  const DataState state = station(dir, kNormalMarker);
  make_grown_db(state);
  const QByteArray main = file_bytes(state.main_db_path);
  // A sound main file with nothing beside it produces no messages.
  EXPECT_TRUE(recover_station(dir.path()).isEmpty());
  ASSERT_TRUE(test::write_file(compaction_copy_path(state), "half a copy"));
  // A file ending in .vemo-tmp beside the main file also counts as a leftover.
  ASSERT_TRUE(test::write_file(dir.file(QString::fromUtf8("澜川1.mdb.vemo-tmp")), "half a backup"));
  // station_leftovers only lists; the removal happens in recover_station.
  EXPECT_EQ(station_leftovers(dir.path()).size(), 2);
  // One message is returned for each leftover removed.
  EXPECT_EQ(recover_station(dir.path()).size(), 2);
  EXPECT_EQ(file_bytes(state.main_db_path), main);
  // filter(".mdb") also matches the .mdb.vemo-tmp name, so a count of one proves both leftovers
  // are gone and the main file stayed.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).filter(".mdb").size() == 1);
}

}  // namespace
}  // namespace vemo
