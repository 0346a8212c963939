// Ctrl+Z takes the last edit back the way the edit was stored: cell by cell the earlier value,
// the formulas and capital amounts computed from it reach the database at once; in manual mode
// only the page changes. The save mode stays as the clerk set it.
#include "sheet/undo_edit.h"
#include "sheet/page_fixture.h"

namespace vemo::test {
namespace {

struct UndoCase {
  const char* what;
  const char* cell;
  const char* earlier;
  const char* edited;
};

const UndoCase kUndoCases[] = {
    {"shipper", "D6:H6", "甲公司", "乙公司"},
    {"goods line", "C12", "3", "5"},
    {"amount with its capital amount", "F16", "100", "250"},
};

void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.what; }

class UndoEdit : public PageFixture,
                 public ::testing::WithParamInterface<std::tuple<UndoCase, bool>> {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    map_rows(kWaybillDocument, {{"yswtd1.dx", "G16:M16", "14"}});
    main_db({"insert into yswtd1 (ysth, fz) values ('1001', '昆明')"});
    open(kWaybillDocument);
    session.form1.Check2 = false;
    type("M2", "1001");
  }
  QStringList stored() {
    return rows("select * from yswtd1") + rows("select * from yswtd2 order by fh_wz");
  }
};

TEST_P(UndoEdit, StoresTheEarlierValueAsTheEditWasStored) {
  const auto& [c, by_hand] = GetParam();
  SCOPED_TRACE(c.what);
  session.form1.Check2 = false;
  type(c.cell, c.earlier);
  // The waybill's rules tick manual save after an entry; the clerk chose the mode again.
  session.form1.Check2 = by_hand;
  const QStringList before = stored();
  const QString capital = text("G16:M16");

  type(c.cell, c.edited);
  if (by_hand) {
    EXPECT_EQ(stored(), before);
  } else {
    EXPECT_NE(stored(), before);
  }
  session.form1.Check2 = by_hand;
  prompts->clear_shown();
  EXPECT_TRUE(undo_last_edit(session));
  EXPECT_EQ(text(c.cell), c.earlier);
  EXPECT_EQ(text("G16:M16"), capital);
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(session.form1.Check2, by_hand);
  EXPECT_EQ(session.sheet_saved, !by_hand);
  EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('/').toStdString();
}

// "case<n>_by_hand" or "case<n>_cell_by_cell", n counting the rows of the table.
std::string case_name(const ::testing::TestParamInfo<std::tuple<UndoCase, bool>>& param) {
  return "case" + std::to_string(param.index / 2) +
         (std::get<1>(param.param) ? "_by_hand" : "_cell_by_cell");
}

INSTANTIATE_TEST_SUITE_P(BothModes, UndoEdit,
                         ::testing::Combine(::testing::ValuesIn(kUndoCases), ::testing::Bool()),
                         case_name);

TEST_F(PageFixture, UndoWithNothingToUndoDoesNothing) {
  open(kWaybillDocument);
  const QStringList before = rows("select * from yswtd1");
  EXPECT_FALSE(undo_last_edit(session));
  EXPECT_EQ(rows("select * from yswtd1"), before);
}

}  // namespace
}  // namespace vemo::test
