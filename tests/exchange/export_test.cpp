// Export at the dispatch station: file names, the three variants, the station pair, the
// deletion for administrators and the deletion refused when the written file is not right.
#include "exchange_fixture.h"

#include "exchange/exchange_texts.h"
#include "exchange/export_to_transfer.h"

#include <QFileInfo>

namespace vemo::test {
namespace {

class ExportTest : public ExchangeTest {
 protected:
  // Every run names out/a.mdb; export_target_path then adds the variant's suffix, so the file
  // lands at a_all.mdb, a_fs成都.mdb or a_dd.mdb.
  ExportResult run_export(ExportScope scope, const ExportRange& range, bool remove = false) {
    ExportRequest request;
    request.scope = scope;
    request.range = range;
    request.delete_exported = remove;
    return export_to_transfer(chengdu, dir.file("out/a.mdb"), request, hooks);
  }
  void SetUp() override {
    ExchangeTest::SetUp();
    // The output folder exists empty before each test, so failing exports can be checked to leave
    // nothing in it.
    QDir(dir.path()).mkdir("out");
  }
  ExchangeHooks hooks;
};

TEST_F(ExportTest, TargetNamesFollowTheVariant) {
  // All adds _all, Fs adds _fs and the station name, Dd adds _dd, and each target ends in .mdb.
  EXPECT_EQ(export_target_path("D:/x/a.mdb", ExportScope::All, "成都"), "D:/x/a_all.mdb");
  EXPECT_EQ(export_target_path("D:/x/b.mdb", ExportScope::Fs, "成都"), "D:/x/b_fs成都.mdb");
  EXPECT_EQ(export_target_path("D:/x/c.mdb", ExportScope::Dd, "成都"), "D:/x/c_dd.mdb");
  // Only a real extension is dropped; a name without one keeps its folder and every letter.
  EXPECT_EQ(export_target_path("xfer/ab", ExportScope::All, "成都"), "xfer/ab_all.mdb");
  // The dot belongs to the folder x.db, not to the file name, so nothing is cut.
  EXPECT_EQ(export_target_path("x.db/abcd", ExportScope::All, "成都"), "x.db/abcd_all.mdb");
}

TEST_F(ExportTest, FullExportHoldsTheRangeWithItsDetailsAndChangesNothing) {
  const auto before = dump(chengdu);
  // A range inside the demo days, typed with both separators.
  const ExportRange range{"2026/12/5", "2026-12-08", "", "", false};
  const ExportResult result = run_export(ExportScope::All, range);
  ASSERT_EQ(result.status, ExportStatus::Exported) << result.message.toStdString();
  EXPECT_EQ(chengdu_prompts->texts(), QStringList{kExportDone});
  EXPECT_EQ(result.target, dir.file("out/a_all.mdb"));
  // No file with the .part suffix is left beside the finished target.
  EXPECT_FALSE(QFileInfo::exists(result.target + ".part"));

  const QString in_range = "from yswtd1 where tyrq >= '2026-12-05' and tyrq <= '2026-12-08'";
  const int waybills = count(chengdu, "select count(*) " + in_range);
  // The range must hold some waybills but not all of them, or the filter would go untested.
  ASSERT_GT(waybills, 0);
  ASSERT_LT(waybills, kChengduWaybills);
  QStringList waybill_rows = query_rows(*chengdu.main_conn.local, "select * " + in_range);
  waybill_rows.sort();
  EXPECT_EQ(file_table(result.target, "yswtd1"), waybill_rows);
  for (const QString& table : transfer_tables()) {
    if (table == "yswtd1") continue;
    // A detail row belongs in the file when its ysth is one of the waybills in the range.
    QStringList expected =
        query_rows(*chengdu.main_conn.local, "select " + table + ".* from " + table +
                                                 " where ysth in (select ysth " + in_range + ")");
    expected.sort();
    EXPECT_EQ(file_table(result.target, table), expected) << table.toStdString();
    EXPECT_EQ(result.exported.at(table), expected.size()) << table.toStdString();
  }
  // Without deletion the export leaves every transfer table exactly as it was.
  EXPECT_EQ(dump(chengdu), before);
}

TEST_F(ExportTest, TheStationPairNarrowsTheWaybills) {
  ExportRange range = kWholeRange;
  // by_station turns on the filter on departure fz and arrival dz.
  range.by_station = true;
  range.departure = "成都";
  range.arrival = "昆明";
  const ExportResult result = run_export(ExportScope::All, range);
  ASSERT_EQ(result.status, ExportStatus::Exported) << result.message.toStdString();
  const int pair = count(chengdu, "select count(*) from yswtd1 where fz='成都' and dz='昆明'");
  ASSERT_GT(pair, 0);
  ASSERT_LT(pair, kChengduWaybills);
  EXPECT_EQ(file_rows(result.target, "select count(*) from yswtd1"),
            QStringList{QString::number(pair)});
  // No row in the file has any other station pair.
  EXPECT_EQ(file_rows(result.target, "select count(*) from yswtd1 where fz<>'成都' or dz<>'昆明'"),
            QStringList{"0"});
}

TEST_F(ExportTest, DispatchExportTurnsOutSlipsIntoArrivalInSlips) {
  const ExportResult result = run_export(ExportScope::Fs, kWholeRange);
  ASSERT_EQ(result.status, ExportStatus::Exported) << result.message.toStdString();
  EXPECT_EQ(result.target, dir.file("out/a_fs成都.mdb"));
  // The dispatch slip columns ckrq and ckd1_kpd reappear in rkd1_dd as rkrq and kpd; bh is copied
  // as it is here, and any renumbering happens at import.
  QStringList slips =
      query_rows(*chengdu.main_conn.local, "select ysth, bh, ckrq, ckd1_kpd, ck, jbr from ckd1_fs");
  slips.sort();
  ASSERT_FALSE(slips.isEmpty());
  QStringList arrived =
      file_rows(result.target, "select ysth, bh, rkrq, kpd, ck, jbr from rkd1_dd");
  arrived.sort();
  EXPECT_EQ(arrived, slips);
  // Each line of ckd2_fs becomes one line of rkd2_dd.
  EXPECT_EQ(file_rows(result.target, "select count(*) from rkd2_dd"),
            QStringList{QString::number(count(chengdu, "select count(*) from ckd2_fs"))});
  // Only the dispatch variant's tables are filled.
  for (const QString table : {"qcyspz1_jhd", "qcyspz1_shd", "ckd1_fs", "rkd1_fs", "ckd1_dd"})
    EXPECT_EQ(file_rows(result.target, "select count(*) from " + table), QStringList{"0"})
        << table.toStdString();
}

TEST_F(ExportTest, ArrivalExportCopiesItsSevenTables) {
  const ExportResult result = run_export(ExportScope::Dd, kWholeRange);
  ASSERT_EQ(result.status, ExportStatus::Exported) << result.message.toStdString();
  EXPECT_EQ(result.target, dir.file("out/a_dd.mdb"));
  // The arrival variant copies these seven tables whole, and the tables named next stay empty.
  for (const QString table :
       {"yswtd1", "yswtd2", "yshp1", "yshp2", "qcyspz1_shd", "ckd1_dd", "ckd2_dd"}) {
    EXPECT_EQ(file_table(result.target, table), table_rows(chengdu, table)) << table.toStdString();
  }
  for (const QString table : {"qcyspz1_jhd", "rkd1_dd", "ckd1_fs", "rkd2_fs"})
    EXPECT_EQ(file_rows(result.target, "select count(*) from " + table), QStringList{"0"})
        << table.toStdString();
}

TEST_F(ExportTest, TheFileTakesTheFormOfTheCurrentMode) {
  const ExportResult scrambled = run_export(ExportScope::Dd, kWholeRange);
  // By default the file does not begin with the SQLite header; once the session carries
  // kDeveloperMarker it is a plain SQLite file.
  EXPECT_NE(file_bytes(scrambled.target).left(6), QByteArray("SQLite"));
  chengdu.dev_marker = kDeveloperMarker;
  const ExportResult plain = run_export(ExportScope::All, kWholeRange);
  EXPECT_EQ(file_bytes(plain.target).left(6), QByteArray("SQLite"));
}

TEST_F(ExportTest, AnExistingFileIsReplacedNotAppendedTo) {
  run_export(ExportScope::All, kWholeRange);
  // A second export to the same name must give 60 waybills, not 120.
  const ExportResult again = run_export(ExportScope::All, kWholeRange);
  EXPECT_EQ(file_rows(again.target, "select count(*) from yswtd1"),
            QStringList{QString::number(kChengduWaybills)});
}

TEST_F(ExportTest, NoFileNameDoesNothing) {
  // An empty file name ends the export before any prompt, and the deletion asked for does not
  // happen.
  const ExportResult result =
      export_to_transfer(chengdu, QString(), ExportRequest{ExportScope::All, kWholeRange, true});
  EXPECT_EQ(result.status, ExportStatus::NoFile);
  EXPECT_TRUE(chengdu_prompts->texts().isEmpty());
  EXPECT_EQ(count(chengdu, "select count(*) from yswtd1"), kChengduWaybills);
}

TEST_F(ExportTest, DatesThatAreNoDatesAreReported) {
  // Dotted dates and text are refused before any file is written.
  const ExportResult result = run_export(ExportScope::All, {"2004.1.1", "x", "", "", false});
  EXPECT_EQ(result.status, ExportStatus::Failed);
  EXPECT_TRUE(result.message.startsWith("导出时间段不是有效的日期"));
  EXPECT_TRUE(QDir(dir.file("out")).isEmpty());
}

TEST_F(ExportTest, AMissingTemplateIsReportedAndNothingIsWritten) {
  // Removing the station's template outmdb_y.md makes the export fail; deletion was requested, yet
  // every waybill stays.
  QFile::remove(dir.file("成都/outmdb_y.md"));
  const ExportResult result = run_export(ExportScope::All, kWholeRange, true);
  EXPECT_EQ(result.status, ExportStatus::Failed);
  EXPECT_TRUE(result.message.startsWith("导出失败，没有写入导出文件，也没有删除任何数据"))
      << result.message.toStdString();
  EXPECT_TRUE(QDir(dir.file("out")).isEmpty());
  EXPECT_EQ(count(chengdu, "select count(*) from yswtd1"), kChengduWaybills);
}

TEST_F(ExportTest, AnAdministratorsFullExportDeletesExactlyTheExportedRows) {
  const auto before = dump(chengdu);
  // The same days as the full export test, with the separators swapped.
  const ExportRange range{"2026-12-05", "2026/12/8", "", "", false};
  const ExportResult result = run_export(ExportScope::All, range, true);
  ASSERT_EQ(result.status, ExportStatus::Exported) << result.message.toStdString();
  EXPECT_TRUE(result.deleted);
  EXPECT_EQ(chengdu_prompts->texts(), QStringList{kExportDeleteDone});
  EXPECT_EQ(count(chengdu,
                  "select count(*) from yswtd1 where tyrq between '2026-12-05' and "
                  "'2026-12-08'"),
            0);
  // What left the main database is exactly what the file holds.
  for (const QString& table : transfer_tables()) {
    // Rows still in the database plus rows in the file give back the rows before, so exactly the
    // exported rows were deleted.
    QStringList remaining = table_rows(chengdu, table);
    remaining += file_table(result.target, table);
    remaining.sort();
    EXPECT_EQ(remaining, before[table]) << table.toStdString();
  }
}

TEST_F(ExportTest, DeletionIsForAdministratorsOnTheFullExportOnly) {
  Session clerk;
  // The clerk logs in at 成都 and so shares chengdu_prompts; the clerk's deletion request is
  // ignored, and the export only reports kExportDone.
  log_in_as(clerk, "成都", "张丽", "zl2026");
  const auto before = dump(chengdu);
  ExportRequest request{ExportScope::All, kWholeRange, true};
  EXPECT_EQ(export_to_transfer(clerk, dir.file("out/a.mdb"), request).status,
            ExportStatus::Exported);
  EXPECT_EQ(chengdu_prompts->texts(), QStringList{kExportDone});
  // Even the administrator deletes nothing with the dispatch variant.
  request.scope = ExportScope::Fs;
  EXPECT_EQ(export_to_transfer(chengdu, dir.file("out/a.mdb"), request).status,
            ExportStatus::Exported);
  EXPECT_EQ(dump(chengdu), before);
  EXPECT_FALSE(may_delete_exported(clerk, ExportScope::All));
  EXPECT_TRUE(may_delete_exported(chengdu, ExportScope::All));
  EXPECT_FALSE(may_delete_exported(chengdu, ExportScope::Dd));
}

TEST_F(ExportTest, NothingIsDeletedWhenTheWrittenFileDoesNotReadBackRight) {
  const auto before = dump(chengdu);
  // The hook cuts the written file in half before it is read back, so the comparison must fail.
  hooks.before_verify = [](const QString& written) {
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() / 2));
  };
  const ExportResult result = run_export(ExportScope::All, kWholeRange, true);
  EXPECT_EQ(result.status, ExportStatus::Failed);
  EXPECT_FALSE(result.deleted);
  ASSERT_EQ(chengdu_prompts->texts().size(), 1);
  EXPECT_TRUE(chengdu_prompts->texts().first().startsWith(
      "导出失败，没有写入导出文件，也没有删除任何数据：写入的文件核对不符"))
      << chengdu_prompts->texts().first().toStdString();
  EXPECT_EQ(dump(chengdu), before);
  // The file that did not read back right is not left in the output folder.
  EXPECT_TRUE(QDir(dir.file("out")).isEmpty());
}

TEST_F(ExportTest, ATableTheFileRefusesIsNamedAndNothingIsDeleted) {
  {
    // Dropping hwbz from the template's rkd2_fs makes that table unwritable; the block closes the
    // connection before the export runs.
    Connection template_file;
    ASSERT_TRUE(template_file.open(dir.file("成都/outmdb_y.md")));
    ASSERT_TRUE(template_file.execute("alter table rkd2_fs drop column hwbz"));
  }
  const auto before = dump(chengdu);
  const ExportResult result = run_export(ExportScope::All, kWholeRange, true);
  EXPECT_EQ(result.status, ExportStatus::Incomplete);
  EXPECT_FALSE(result.deleted);
  EXPECT_TRUE(result.message.startsWith("导出未完成，以下数据没有写入，没有删除任何数据：rkd2_fs"))
      << result.message.toStdString();
  EXPECT_EQ(dump(chengdu), before);
  // The other tables are in the file.
  EXPECT_EQ(file_table(result.target, "yswtd2"), before["yswtd2"]);
}

TEST_F(ExportTest, ProgressRisesToTheEnd) {
  QList<int> seen;
  // Progress reports start at 0, end at 100 and never go down.
  hooks.progress = [&](int percent) { seen << percent; };
  run_export(ExportScope::Fs, kWholeRange);
  ASSERT_FALSE(seen.isEmpty());
  EXPECT_EQ(seen.first(), 0);
  EXPECT_EQ(seen.last(), 100);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

}  // namespace
}  // namespace vemo::test
