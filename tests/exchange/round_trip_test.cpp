// The two stations exchanging files: a dispatch export of 成都 imported at 昆明, and a full
// export imported back into an emptied copy of the station.
#include "exchange_fixture.h"

#include "exchange/exchange_texts.h"
#include "exchange/export_to_transfer.h"
#include "exchange/import_from_transfer.h"

namespace vemo::test {
namespace {

class RoundTripTest : public ExchangeTest {
 protected:
  // Exports the whole range without deletion, records a failed status as a test failure and
  // returns the target path.
  QString export_from_chengdu(ExportScope scope, const QString& name = "a.mdb") {
    const ExportResult result =
        export_to_transfer(chengdu, dir.file(name), ExportRequest{scope, kWholeRange, false});
    EXPECT_EQ(result.status, ExportStatus::Exported) << result.message.toStdString();
    return result.target;
  }
  ImportResult import_into(Session& session, const QString& file, ImportRequest request = {}) {
    // The session's prompts hold the fixture's ScriptedPrompts, so the cast gives back the object
    // that scripts the Yes answer.
    auto prompts = std::static_pointer_cast<ScriptedPrompts>(session.prompts);
    prompts->push(PromptAnswer::Yes);
    return import_from_transfer(
        session, [&] { return file; }, request);
  }
};

// A dispatch file from 成都 is read at 昆明, and each slip number loses its first three letters to
// DDR, e.g. FSC0012 becomes DDR0012.
TEST_F(RoundTripTest, DispatchOutSlipsArriveAsRenumberedInSlips) {
  const QString file = export_from_chengdu(ExportScope::Fs);
  const ImportResult result = import_into(kunming, file);
  ASSERT_EQ(result.status, ImportStatus::Imported) << result.message.toStdString();
  EXPECT_EQ(kunming_prompts->texts(), (QStringList{kImportQuestion, kImportDone}));
  // The first message shown carries the import title.
  EXPECT_EQ(kunming_prompts->shown().front().title, kImportTitle);

  for (const QString table : {"yswtd1", "yswtd2", "yshp1", "yshp2"})
    EXPECT_EQ(table_rows(kunming, table), table_rows(chengdu, table)) << table.toStdString();
  QStringList expected = query_rows(
      *chengdu.main_conn.local,
      "select ysth, 'DDR' || substr(bh, 4), ckrq, ckd1_kpd, ck, fhdwmc, jbr from ckd1_fs");
  expected.sort();
  ASSERT_FALSE(expected.isEmpty());
  ASSERT_TRUE(expected.first().contains("|DDR"));
  QStringList arrived = query_rows(*kunming.main_conn.local,
                                   "select ysth, bh, rkrq, kpd, ck, fhdwmc, jbr from rkd1_dd");
  arrived.sort();
  EXPECT_EQ(arrived, expected);
  EXPECT_EQ(count(kunming, "select count(*) from rkd2_dd"),
            count(chengdu, "select count(*) from ckd2_fs"));
  EXPECT_EQ(result.added.at("rkd1_dd"), expected.size());

  // The same file again overwrites instead of adding.
  const auto once = dump(kunming);
  const ImportResult again = import_into(kunming, file);
  ASSERT_EQ(again.status, ImportStatus::Imported) << again.message.toStdString();
  EXPECT_EQ(dump(kunming), once);
  EXPECT_EQ(again.added.at("rkd1_dd"), 0);
}

// Emptying every transfer table and importing the full export must give back the exact starting
// tables.
TEST_F(RoundTripTest, FullExportImportedIntoAnEmptiedCopyGivesTheSameTables) {
  const auto before = dump(chengdu);
  const QString file = export_from_chengdu(ExportScope::All);
  for (const QString& table : transfer_tables())
    ASSERT_TRUE(chengdu.main_conn.local->execute("delete from " + table));
  const ImportResult result = import_into(chengdu, file);
  ASSERT_EQ(result.status, ImportStatus::Imported) << result.message.toStdString();
  EXPECT_EQ(dump(chengdu), before);
}

TEST_F(RoundTripTest, SlipsInAFullExportKeepTheirNumbers) {
  // A dispatch export renamed like a full one is not renumbered.
  const QString fs = export_from_chengdu(ExportScope::Fs);
  // Under a name ending in _all the file is not renumbered, so the choice follows the file name.
  const QString all_name = dir.file("copy_all.mdb");
  ASSERT_TRUE(QFile::copy(fs, all_name));
  ASSERT_EQ(import_into(kunming, all_name).status, ImportStatus::Imported);
  EXPECT_EQ(count(kunming, "select count(*) from rkd1_dd where bh like 'DDR%'"), 0);
  EXPECT_GT(count(kunming, "select count(*) from rkd1_dd where bh like 'FSC%'"), 0);
}

// A station's own dispatch file is refused after the question, with no further message and no row
// written.
TEST_F(RoundTripTest, TheStationsOwnDispatchExportIsSkippedSilently) {
  const QString file = export_from_chengdu(ExportScope::Fs);
  chengdu_prompts->clear_shown();
  for (const QString& table : transfer_tables())
    ASSERT_TRUE(chengdu.main_conn.local->execute("delete from " + table));
  const ImportResult result = import_into(chengdu, file);
  EXPECT_EQ(result.status, ImportStatus::OwnDispatchExport);
  EXPECT_EQ(chengdu_prompts->texts(), QStringList{kImportQuestion});
  EXPECT_EQ(count(chengdu, "select count(*) from yswtd1"), 0);
}

// An arrival file carries qcyspz1_shd, ckd1_dd and ckd2_dd unchanged, and no qcyspz1_jhd rows.
TEST_F(RoundTripTest, ArrivalExportCarriesDeliveriesAndOutSlips) {
  const QString file = export_from_chengdu(ExportScope::Dd);
  ASSERT_EQ(import_into(kunming, file).status, ImportStatus::Imported);
  for (const QString table : {"qcyspz1_shd", "ckd1_dd", "ckd2_dd"})
    EXPECT_EQ(table_rows(kunming, table), table_rows(chengdu, table)) << table.toStdString();
  EXPECT_EQ(count(kunming, "select count(*) from qcyspz1_jhd"), 0);
}

}  // namespace
}  // namespace vemo::test
