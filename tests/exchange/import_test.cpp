// Import at the arrival station: matching by waybill number and line key, zdbh never
// written, renumbering only at the start of the number, and all or nothing.
#include "exchange_fixture.h"

#include "data/scramble.h"
#include "exchange/exchange_texts.h"
#include "exchange/import_from_transfer.h"

#include <QFileInfo>

namespace vemo::test {
namespace {

class ImportTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    // A plain transfer file made from the station's template, filled by each test.
    transfer = dir.file("t_dd.mdb");
    ASSERT_TRUE(QFile::copy(dir.file("昆明/outmdb_y.md"), transfer));
    QFile::setPermissions(transfer, QFile::ReadOwner | QFile::WriteOwner);
  }
  void fill(std::initializer_list<QString> statements) {
    Connection file;
    ASSERT_TRUE(file.open(transfer));
    run_statements(file, statements);
  }
  ImportResult import(PromptAnswer answer = PromptAnswer::Yes, ImportRequest request = {}) {
    kunming_prompts->push(answer);
    return import_from_transfer(
        kunming, [this] { return transfer; }, request);
  }

  QString transfer;
};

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

TEST_F(ImportTest, ARecordTwiceInTheFileIsStoredOnceWithItsLastValues) {
  // A file of an earlier version, whose tables had no unique keys yet.
  fill({"drop index if exists yshp2_ysth_hpbh_fh_wz",
        "insert into yshp2 (ysth, hpbh, fh_wz, fymc) values ('K5', 'P1', 1, '第一'), "
        "('k5', 'P1', 1, '第二'), ('K5', 'P1', 2, '另一行')",
        "insert into rkd1_dd (ysth, bh) values ('K6', 'FSC1'), ('K6', 'DDR1')"});
  ASSERT_EQ(import().status, ImportStatus::Imported);
  EXPECT_EQ(query_rows(*kunming.main_conn.local, "select fh_wz, fymc from yshp2 order by fh_wz"),
            (QStringList{"1|第二", "2|另一行"}));
  // Both numbers are stored as DDR1: one slip.
  EXPECT_EQ(query_rows(*kunming.main_conn.local, "select bh from rkd1_dd"), QStringList{"DDR1"});
}

TEST_F(ImportTest, ValuesAreStoredAsTheColumnsTypesWant) {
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
  kunming.main_conn.local->execute("alter table yswtd1 add column zdbh text");
  run_statements(*kunming.main_conn.local,
                 {"insert into yswtd1 (ysth, dz, zdbh) values ('K1', '旧', '本站')"});
  fill({"alter table yswtd1 add column ZDBH text",
        "insert into yswtd1 (ysth, dz, zdbh) values ('K1', '新', '外站'), ('K2', '新', '外站')"});
  ASSERT_EQ(import().status, ImportStatus::Imported);
  EXPECT_EQ(query_rows(*kunming.main_conn.local, "select ysth, dz, zdbh from yswtd1 order by ysth"),
            (QStringList{"K1|新|本站", "K2|新|"}));
}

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
  EXPECT_EQ(import(PromptAnswer::No).status, ImportStatus::Declined);
  kunming_prompts->push(PromptAnswer::Yes);
  EXPECT_EQ(import_from_transfer(kunming, [] { return QString(); }, {}).status,
            ImportStatus::NoFile);
  EXPECT_EQ(count(kunming, "select count(*) from yswtd1"), 0);
  EXPECT_EQ(kunming_prompts->texts(), (QStringList{kImportQuestion, kImportQuestion}));
}

TEST_F(ImportTest, ADamagedOrForeignFileLeavesTheMainDatabaseAsItWas) {
  run_statements(*kunming.main_conn.local,
                 {"insert into yswtd1 (ysth, dz) values ('K1', '旧')",
                  "insert into yswtd2 (ysth, fh_wz, js) values ('K1', 1, 5)"});
  const auto before = dump(kunming);
  const QByteArray pristine = file_bytes(transfer);
  // Every case fills the early tables, so a half-merged import would show.
  const QString good = "insert into yswtd1 (ysth, dz) values ('K1', '新'), ('K9', '新')";
  struct Case {
    const char* what;
    QStringList statements;
    const char* reason;
  };
  const Case cases[] = {
      {"missing table", {good, "drop table ckd2_fs"}, "ckd2_fs：导入文件中没有这个表"},
      {"extra column",
       {good, "alter table rkd2_fs add column extra text"},
       "rkd2_fs：导入文件的列比主数据库多"},
      {"value the column refuses",
       {good, "insert into yswtd2 (ysth, fh_wz, js) values ('K9', 1, 'abc')"},
       "yswtd2，运单 K9：js 列的值 abc 不能写入"},
      {"not a database", {}, "导入失败，主数据库没有改变："},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(write_file(transfer, pristine));
    if (c.statements.isEmpty()) {
      ASSERT_TRUE(write_file(transfer, QByteArray(4096, 'x')));
    } else {
      Connection file;
      ASSERT_TRUE(file.open(transfer));
      for (const QString& sql : c.statements) ASSERT_TRUE(file.execute(sql)) << sql.toStdString();
    }
    kunming_prompts->clear_shown();
    const ImportResult result = import();
    EXPECT_EQ(result.status, ImportStatus::Failed) << c.what;
    ASSERT_EQ(kunming_prompts->texts().size(), 2) << c.what;
    EXPECT_TRUE(kunming_prompts->texts().last().startsWith("导入失败，主数据库没有改变："))
        << c.what;
    EXPECT_TRUE(kunming_prompts->texts().last().contains(QString::fromUtf8(c.reason)))
        << c.what << ": " << kunming_prompts->texts().last().toStdString();
    EXPECT_EQ(dump(kunming), before) << c.what;
  }
}

TEST_F(ImportTest, AReadOnlyScrambledFileImportsAndStaysAsItWas) {
  fill({"insert into yswtd1 (ysth, dz) values ('K1', '昆明')"});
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
  EXPECT_FALSE(QFileInfo::exists(transfer + "-journal"));
}

}  // namespace
}  // namespace vemo::test
