// Import at the arrival station: matching by waybill number and line key, zdbh never
// written, renumbering only at the start of the number, and all or nothing.
#include "exchange_fixture.h"

#include "data/scramble.h"
#include "exchange/exchange_texts.h"
#include "exchange/import_from_transfer.h"

#include <QDir>
#include <QFileInfo>

namespace vemo::test {
namespace {

class ImportTest : public ExchangeTest {
 protected:
  // The transfer file starts as a copy of 昆明's template and is made writable for the owner, so
  // tests can fill it.
  void SetUp() override {
    ExchangeTest::SetUp();
    // A plain transfer file made from the station's template, filled by each test.
    transfer = dir.file("t_dd.mdb");
    ASSERT_TRUE(QFile::copy(dir.file("昆明/outmdb_y.md"), transfer));
    QFile::setPermissions(transfer, QFile::ReadOwner | QFile::WriteOwner);
  }
  // The connection closes when fill returns, before any import reads the file.
  void fill(std::initializer_list<QString> statements) {
    Connection file;
    ASSERT_TRUE(file.open(transfer));
    run_statements(file, statements);
  }
  // The answer is pushed first because the import asks its question before it asks for the file
  // path.
  ImportResult import(PromptAnswer answer = PromptAnswer::Yes, ImportRequest request = {}) {
    kunming_prompts->push(answer);
    return import_from_transfer(
        kunming, [this] { return transfer; }, request);
  }

  QString transfer;
};

// Keys ignore case: the main row k1,2 is replaced by the file's K1,2, and DP1 by dp1 with hjje 25;
// FP1 and the K2 lines are untouched, so yswtd2 counts 2 overwritten (fh_wz 1 and 2) and 1 added
// (fh_wz 3).
TEST_F(ImportTest, RecordsAreMatchedByWaybillAndLineKey) {
  run_statements(*kunming.main_conn.local,
                 {"insert into yswtd1 (ysth, fz, dz) values ('K1', '成都', '旧')",
                  "insert into yswtd2 (ysth, fh_wz, hwmc) values ('K1', 1, '旧一'), "
                  "('k1', 2, '旧二'), ('K2', 1, '别的运单'), ('K2', 3, '别的运单三')",
                  "insert into yshp1 (ysth, hpbh, hjje) values ('K1', 'FP1', 10), "
                  "('K1', 'DP1', 20)"});
  fill({"insert into yswtd1 (ysth, fz, dz) values ('K1', '成都', '昆明')",
        "insert into yswtd2 (ysth, fh_wz, hwmc) values ('K1', 1, '新一'), ('K1', 2, '新二'), "
        "('K1', 3, '新三')",
        "insert into yshp1 (ysth, hpbh, hjje) values ('K1', 'dp1', 25)"});
  const ImportResult result = import();
  ASSERT_EQ(result.status, ImportStatus::Imported) << result.message.toStdString();
  EXPECT_EQ(query_rows(*kunming.main_conn.local, "select ysth, dz from yswtd1"),
            QStringList{"K1|昆明"});
  EXPECT_EQ(
      query_rows(*kunming.main_conn.local,
                 "select ysth, fh_wz, hwmc from yswtd2 order by ysth, fh_wz"),
      (QStringList{"K1|1|新一", "K1|2|新二", "K1|3|新三", "K2|1|别的运单", "K2|3|别的运单三"}));
  EXPECT_EQ(query_rows(*kunming.main_conn.local, "select hpbh, hjje from yshp1 order by hjje"),
            (QStringList{"FP1|10", "dp1|25"}));
  EXPECT_EQ(result.overwritten.at("yswtd2"), 2);
  EXPECT_EQ(result.added.at("yswtd2"), 1);
}

// Each case starts from the unchanged template bytes, and the main database must stay empty of the
// rows involved.
TEST_F(ImportTest, ARecordTwiceInTheFileIsRefusedAndNamed) {
  const QByteArray pristine = file_bytes(transfer);
  struct Case {
    QStringList statements;
    const char* reason;
  } cases[] = {
      // A file of an earlier version, whose tables had no unique keys yet.
      {{"drop index if exists yshp2_ysth_hpbh_fh_wz",
        "insert into yshp2 (ysth, hpbh, fh_wz, fymc) values ('K5', 'P1', 1, '第一'), "
        "('k5', 'P1', 1, '第二'), ('K5', 'P1', 2, '另一行')"},
       "yshp2，运单 k5，hpbh P1：同一记录在导入文件中出现两次"},
      // Both numbers are stored as DDR1: one slip.
      {{"insert into rkd1_dd (ysth, bh) values ('K6', 'FSC1'), ('K6', 'DDR1')"},
       "rkd1_dd，运单 K6，bh DDR1：同一记录在导入文件中出现两次"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Restore the pristine file so the previous case's rows are gone.
    ASSERT_TRUE(write_file(transfer, pristine));
    Connection file;
    ASSERT_TRUE(file.open(transfer));
    for (const QString& sql : c.statements) ASSERT_TRUE(file.execute(sql));
    file.close();
    const ImportResult result = import();
    EXPECT_EQ(result.status, ImportStatus::Failed);
    EXPECT_TRUE(result.message.contains(QString::fromUtf8(c.reason)))
        << result.message.toStdString();
    EXPECT_EQ(count(kunming, "select count(*) from yshp2"), 0);
    EXPECT_EQ(count(kunming, "select count(*) from rkd1_dd"), 0);
  }
}

TEST_F(ImportTest, ValuesAreStoredAsTheColumnsTypesWant) {
  // tyrq 2004/1/5 is stored as 2004-01-05, ' 12 ' is trimmed to the integer 12, and '1.5' is
  // stored as a real.
  fill(
      {"insert into yswtd1 (ysth, tyrq, hjjs, hjzl) values ('K1', '2004/1/5', ' 12 ', '1.5'), "
       "('K2', '2004-01-06', 3, 2.5)"});
  ASSERT_EQ(import().status, ImportStatus::Imported);
  EXPECT_EQ(
      query_rows(*kunming.main_conn.local,
                 "select ysth, tyrq, typeof(hjjs), hjjs, typeof(hjzl) from yswtd1 order by ysth"),
      (QStringList{"K1|2004-01-05|integer|12|real", "K2|2004-01-06|integer|3|real"}));
}

TEST_F(ImportTest, ZdbhIsNeverWritten) {
  // Both sides get a zdbh column, the file's spelled ZDBH; K1 keeps its own value 本站, and the new
  // K2 gets none.
  kunming.main_conn.local->execute("alter table yswtd1 add column zdbh text");
  run_statements(*kunming.main_conn.local,
                 {"insert into yswtd1 (ysth, dz, zdbh) values ('K1', '旧', '本站')"});
  fill({"alter table yswtd1 add column ZDBH text",
        "insert into yswtd1 (ysth, dz, zdbh) values ('K1', '新', '外站'), ('K2', '新', '外站')"});
  ASSERT_EQ(import().status, ImportStatus::Imported);
  EXPECT_EQ(query_rows(*kunming.main_conn.local, "select ysth, dz, zdbh from yswtd1 order by ysth"),
            (QStringList{"K1|新|本站", "K2|新|"}));
}

// With arrival mark " DDR " trimmed to DDR, only rkd1_dd numbers that start with FSC in any case
// change: FSC0012 becomes DDR0012 and fsc7 becomes DDR7; XFSC001, a null bh and rkd1_fs stay as
// they were.
TEST_F(ImportTest, SlipsAreRenumberedOnlyWhereTheNumberStartsWithTheMark) {
  fill(
      {"insert into rkd1_dd (ysth, bh) values ('K1', 'FSC0012'), ('K2', 'fsc7'), "
       "('K3', 'XFSC001'), ('K4', null)",
       "insert into rkd1_fs (ysth, bh) values ('K5', 'FSC9')"});
  ImportRequest marks;
  marks.arrival_mark = " DDR ";
  ASSERT_EQ(import(PromptAnswer::Yes, marks).status, ImportStatus::Imported);
  EXPECT_EQ(query_rows(*kunming.main_conn.local, "select ysth, bh from rkd1_dd order by ysth"),
            (QStringList{"K1|DDR0012", "K2|DDR7", "K3|XFSC001", "K4|"}));
  EXPECT_EQ(query_rows(*kunming.main_conn.local, "select bh from rkd1_fs"), QStringList{"FSC9"});
}

TEST_F(ImportTest, RenumberingRules) {
  struct Case {
    const char* bh;
    const char* dispatch;
    const char* arrival;
    const char* stored;
  };
  // FS is shorter than the mark and stays; an empty dispatch mark renumbers nothing; " DD " is
  // trimmed, so FSC1 becomes DD1.
  const Case cases[] = {
      {"FSC0012", "FSC", "DDR", "DDR0012"}, {"fsc0012", "FSC", "DDR", "DDR0012"},
      {"XFSC001", "FSC", "DDR", "XFSC001"}, {"FSC1", "FSC", " DD ", "DD1"},
      {"FS", "FSC", "DDR", "FS"},           {"A1", "", "DDR", "A1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(renumbered_slip(c.bh, c.dispatch, c.arrival), QString::fromUtf8(c.stored)) << c.bh;
  }
}

TEST_F(ImportTest, AnswerNoOrNoFileChangesNothing) {
  fill({"insert into yswtd1 (ysth) values ('K1')"});
  // The question is shown both times, even when no file is then chosen.
  EXPECT_EQ(import(PromptAnswer::No).status, ImportStatus::Declined);
  kunming_prompts->push(PromptAnswer::Yes);
  EXPECT_EQ(import_from_transfer(kunming, [] { return QString(); }, {}).status,
            ImportStatus::NoFile);
  EXPECT_EQ(count(kunming, "select count(*) from yswtd1"), 0);
  EXPECT_EQ(kunming_prompts->texts(), (QStringList{kImportQuestion, kImportQuestion}));
}

// Files from elsewhere may hold anything: each is refused with its reason, before it could
// run code of its own, and neither the main database nor the file changes by a byte.
TEST_F(ImportTest, AHostileOrForeignFileIsRefusedAndNothingChanges) {
  // Existing rows give the import something to overwrite, so a partial merge would change the
  // dump.
  run_statements(*kunming.main_conn.local,
                 {"insert into yswtd1 (ysth, dz) values ('K1', '旧')",
                  "insert into yswtd2 (ysth, fh_wz, js) values ('K1', 1, 5)"});
  const auto before = dump(kunming);
  const QByteArray main_bytes = file_bytes(kunming.main_db_path);
  const QByteArray pristine = file_bytes(transfer);
  // The folder listing is taken before any case runs, to catch journal, -wal or -shm files the
  // import might leave.
  const QStringList beside = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
  // Every case fills the early tables, so a half-merged import would show.
  const QString good = "insert into yswtd1 (ysth, dz) values ('K1', '新'), ('K9', '新')";
  enum class Kind { Statements, NotADatabase, ForeignDatabase };
  struct Case {
    const char* what;
    QStringList statements;
    const char* reason;
    Kind kind = Kind::Statements;
  };
  // The first view would yield a megabyte per row and the second never ends, so both must be
  // refused by their kind before any row is read.
  const Case cases[] = {
      {"view",
       {good, "drop table yswtd2",
        "create view yswtd2 as select 'K9' as ysth, 1 as fh_wz, hex(randomblob(1000000)) as hwmc"},
       "yswtd2：是视图"},
      {"endless recursive view",
       {"drop table yswtd1",
        "create view yswtd1 as with recursive r(n) as (select 1 union all select n + 1 from r) "
        "select n as ysth from r"},
       "yswtd1：是视图"},
      {"generated column",
       {good, "alter table yshp1 add column g text generated always as (upper(ysth))"},
       "yshp1：有计算列或隐藏列 g"},
      {"WAL-mode file", {good, "pragma journal_mode = wal"}, "WAL"},
      {"missing table", {good, "drop table ckd2_fs"}, "ckd2_fs：文件中没有这个表"},
      {"missing column",
       {good, "alter table yswtd1 drop column bz"},
       "yswtd1：导入文件的表缺少 bz 列"},
      {"extra column",
       {good, "alter table rkd2_fs add column extra text"},
       "rkd2_fs：导入文件的表有主数据库没有的列 extra"},
      {"no waybill number",
       {"insert into yswtd1 (ysth, dz) values (null, '新')"},
       "记录没有运输托号"},
      {"no line position",
       {good, "insert into yswtd2 (ysth, fh_wz, js) values ('K9', null, 1)"},
       "yswtd2，运单 K9，fh_wz ：记录没有行号 fh_wz"},
      {"key twice in the file",
       {"drop index yswtd1_ysth",
        "insert into yswtd1 (ysth, dz) values ('K5', '一'), ('k5', '二')"},
       "yswtd1，运单 k5：同一记录在导入文件中出现两次"},
      {"blob in a number column",
       {good, "insert into yswtd2 (ysth, fh_wz, js) values ('K9', 1, x'00ff')"},
       "yswtd2，运单 K9，fh_wz 1：js 列的值是二进制数据"},
      {"value the column refuses",
       {good, "insert into yswtd2 (ysth, fh_wz, js) values ('K9', 1, 'abc')"},
       "yswtd2，运单 K9，fh_wz 1：js 列的值 abc 不能写入"},
      {"not a database", {}, "不是数据库文件", Kind::NotADatabase},
      {"another program's database", {}, "yswtd1：文件中没有这个表", Kind::ForeignDatabase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing the file first lets each kind build it from nothing.
    ASSERT_TRUE(QFile::remove(transfer));
    switch (c.kind) {
      case Kind::Statements: {
        ASSERT_TRUE(write_file(transfer, pristine));
        Connection file;
        ASSERT_TRUE(file.open(transfer));
        for (const QString& sql : c.statements)
          ASSERT_TRUE(file.execute_script(sql)) << sql.toStdString();
        break;
      }
      case Kind::NotADatabase:
        // 4096 bytes of 'x' give a file that is not a database at all.
        ASSERT_TRUE(write_file(transfer, QByteArray(4096, 'x')));
        break;
      case Kind::ForeignDatabase: {
        Connection file;
        // A new database holding only an unrelated table, so the first table looked for, yswtd1,
        // is reported missing.
        ASSERT_TRUE(file.open(transfer, OpenMode::CreateIfMissing));
        ASSERT_TRUE(file.execute_script("create table notes (id integer, text text)"));
        break;
      }
    }
    // The bytes are taken after preparation, so only the import's own effect on the file is
    // checked.
    const QByteArray bytes = file_bytes(transfer);
    // Clearing leaves exactly the question and the failure message for this case.
    kunming_prompts->clear_shown();
    const ImportResult result = import();
    EXPECT_EQ(result.status, ImportStatus::Failed);
    ASSERT_EQ(kunming_prompts->texts().size(), 2);
    EXPECT_TRUE(kunming_prompts->texts().last().startsWith("导入失败，主数据库没有改变："));
    EXPECT_TRUE(kunming_prompts->texts().last().contains(QString::fromUtf8(c.reason)))
        << kunming_prompts->texts().last().toStdString();
    EXPECT_EQ(dump(kunming), before);
    EXPECT_EQ(file_bytes(kunming.main_db_path), main_bytes);
    EXPECT_EQ(file_bytes(transfer), bytes);
    // No journal, -wal or -shm file was made beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), beside);
  }
}

TEST_F(ImportTest, WindowMessagesRunInsideALongTable) {
  Connection file;
  ASSERT_TRUE(file.open(transfer));
  // A recursive query puts 50000 lines into yswtd2, each with its own waybill number.
  ASSERT_TRUE(file.execute_script(
      "insert into yswtd2 (ysth, fh_wz, hwmc) with recursive r(n) as (select 1 union all "
      "select n + 1 from r where n < 50000) select 'K' || n, 1, '货' from r"));
  file.close();
  int pumps = 0;
  // Each time the import hands control to the window messages, the counter goes up.
  kunming.process_pending_messages = [&pumps] { ++pumps; };
  ASSERT_EQ(import().status, ImportStatus::Imported);
  EXPECT_EQ(count(kunming, "select count(*) from yswtd2"), 50000);
  // Once per table, and more while the long one is copied.
  EXPECT_GT(pumps, int(transfer_tables().size()) + 1);
}

TEST_F(ImportTest, AReadOnlyScrambledFileImportsAndStaysAsItWas) {
  fill({"insert into yswtd1 (ysth, dz) values ('K1', '昆明')"});
  // The file is scrambled and made read-only, yet the import must read it without a byte changing.
  ASSERT_EQ(ensure_scrambled(transfer), ScrambleSync::Scrambled);
  ASSERT_TRUE(QFile::setPermissions(transfer, QFile::ReadOwner | QFile::ReadGroup));
  const QByteArray bytes = file_bytes(transfer);
  const ImportResult result = import();
  ASSERT_EQ(result.status, ImportStatus::Imported) << result.message.toStdString();
  EXPECT_EQ(count(kunming, "select count(*) from yswtd1 where ysth='K1'"), 1);
  EXPECT_EQ(file_bytes(transfer), bytes);
  // In developer mode too: the file is read as it lies, not restored on disk.
  kunming.dev_marker = kDeveloperMarker;
  ASSERT_EQ(import().status, ImportStatus::Imported);
  EXPECT_EQ(file_bytes(transfer), bytes);
  // No journal file is left beside the read-only file.
  EXPECT_FALSE(QFileInfo::exists(transfer + "-journal"));
}

}  // namespace
}  // namespace vemo::test
