// Unsaved edits of the manual-save mode when the page goes away: exit, re-login, another page
// from the tree or the menu. Yes stores them, No drops them, Cancel keeps the clerk on the page.
#include "document/unsaved_edits.h"
#include "app/relogin.h"
#include "app/shutdown.h"
#include "document/document_menu.h"
#include "document/open_document.h"
#include "document/page_save.h"
#include "document/record_browse.h"
#include "platform/db/sql_text.h"
#include "platform/sheet/sheet.h"
#include "platform/sheet/sheet_events.h"
#include "sheet/page_events.h"
#include "station_fixture.h"
#include "support/db_helpers.h"

#include <functional>
#include <optional>

namespace vemo {
namespace {

using Answers = std::deque<PromptAnswer>;
constexpr PromptAnswer Yes = PromptAnswer::Yes;
constexpr PromptAnswer No = PromptAnswer::No;
constexpr PromptAnswer Cancel = PromptAnswer::Cancel;

// How the page goes away; true when it went.
struct Leaving {
  const char* name;
  Answers after_save_question;  // the answers to the questions that follow, if any
  std::function<bool(Session&)> leave;
};
void PrintTo(const Leaving& leaving, std::ostream* os) { *os << leaving.name; }

class UnsavedEdits : public test::DemoStation, public ::testing::WithParamInterface<Leaving> {
 protected:
  void SetUp() override {
    DemoStation::SetUp();
    session.prompts = prompts;
    connect_page_events(session, sheet());
    // A waybill nobody has confirmed, so that the save may write it.
    number = rows(
                 "select ysth from yswtd1 where ysth not in (select ysth from qr_table) "
                 "order by ysth limit 1")
                 .value(0);
    ASSERT_FALSE(number.isEmpty());
    all = rows("select * from yswtd1 order by ysth");
    others = rows("select * from yswtd1 where ysth<>" + sql_quote(number) + " order by ysth");
    typed = QStringLiteral("改过的备注 ") + GetParam().name;
  }

  // The waybill loaded in manual-save mode and its remark typed over: nothing stored yet.
  void edit_remark() {
    open(kWaybillDocument);
    ASSERT_TRUE(session.form1.Check2);
    type("M2", number);
    ASSERT_EQ(sheet().range("M2").text(), number);
    type("D20:M20", typed);
    ASSERT_TRUE(has_unsaved_edits(session));
    ASSERT_EQ(rows("select * from yswtd1 order by ysth"), all);
    prompts->clear_shown();
  }

  // Leaves with the first answer to 是否存盘？ and the script's answers after it.
  bool leave(std::optional<PromptAnswer> first) {
    if (first) prompts->push(*first);
    for (PromptAnswer a : GetParam().after_save_question) prompts->push(a);
    return GetParam().leave(session);
  }

  // Read from the file, as another program sees it (the exit releases the connection).
  QStringList rows(const QString& sql) const { return test::file_rows(session.main_db_path, sql); }
  QString remark() const {
    return rows("select bz from yswtd1 where ysth=" + sql_quote(number)).value(0);
  }

  QString number;
  QString typed;
  QStringList all;
  QStringList others;
};

TEST_P(UnsavedEdits, YesStoresTheEditsBeforeThePageGoes) {
  edit_remark();
  EXPECT_TRUE(leave(Yes));
  ASSERT_FALSE(prompts->shown().empty());
  EXPECT_EQ(prompts->shown()[0].text, "是否存盘？");
  EXPECT_EQ(prompts->shown()[0].buttons, PromptButtons::YesNoCancel);
  EXPECT_EQ(remark(), typed);
  EXPECT_EQ(rows("select * from yswtd1 where ysth<>" + sql_quote(number) + " order by ysth"),
            others);
}

TEST_P(UnsavedEdits, NoDropsTheEditsAndThePageGoes) {
  edit_remark();
  EXPECT_TRUE(leave(No));
  EXPECT_EQ(prompts->texts().value(0), "是否存盘？");
  EXPECT_EQ(rows("select * from yswtd1 order by ysth"), all);
}

TEST_P(UnsavedEdits, CancelKeepsTheClerkOnThePageWithTheEdits) {
  edit_remark();
  EXPECT_FALSE(leave(Cancel));
  EXPECT_EQ(prompts->texts(), QStringList{"是否存盘？"});  // not even the exit question
  EXPECT_EQ(sheet().name(), kWaybillDocument);
  EXPECT_EQ(sheet().range("D20:M20").text(), typed);
  EXPECT_TRUE(has_unsaved_edits(session));
  EXPECT_TRUE(session.main_conn.is_open());
  EXPECT_FALSE(session.user_right.isEmpty());
  EXPECT_EQ(rows("select * from yswtd1 order by ysth"), all);
  // The edits are still pending: the button stores them.
  save_page(session, session.main_conn, sheet());
  EXPECT_EQ(remark(), typed);
}

TEST_P(UnsavedEdits, NothingIsAskedWhenEveryCellIsStoredAsTyped) {
  ASSERT_TRUE(open_document(session, kWaybillDocument));
  session.sheet_edit_mode = kEditGuardArmed;
  sheet().user_focus_in();
  set_check2(session, false);
  type("M2", number);
  type("D20:M20", typed);
  EXPECT_EQ(remark(), typed);
  prompts->clear_shown();
  EXPECT_TRUE(leave(std::nullopt));
  EXPECT_FALSE(prompts->texts().contains("是否存盘？"));
  EXPECT_EQ(remark(), typed);
}

TEST_P(UnsavedEdits, NothingIsAskedOnceThePageIsSaved) {
  edit_remark();
  save_page(session, session.main_conn, sheet());
  EXPECT_EQ(remark(), typed);
  prompts->clear_shown();
  EXPECT_TRUE(leave(std::nullopt));
  EXPECT_FALSE(prompts->texts().contains("是否存盘？"));
}

// Browsing replaces the record on the page: it went unless the clerk cancelled.
std::function<bool(Session&)> browsing(BrowseStep step) {
  return [step](Session& s) {
    on_browse_button(s, step);
    return s.sheet_saved;
  };
}

INSTANTIATE_TEST_SUITE_P(
    Leaving, UnsavedEdits,
    ::testing::Values(
        Leaving{"exit",
                {Yes, No},  // 你确定要退出？ Yes, 是否需要备份？ No
                [](Session& s) {
                  return exit_dialogue(s, ExitSource::MainWindow) == ExitDecision::End;
                }},
        Leaving{
            "frame_exit",
            {Yes, No},
            [](Session& s) { return exit_dialogue(s, ExitSource::Frame) == ExitDecision::End; }},
        Leaving{"relogin", {}, [](Session& s) { return begin_relogin(s); }},
        Leaving{"tree",
                {},
                [](Session& s) {
                  open_tree_node(s, {kTicketDocument, kTicketDocument});
                  return s.Spreadsheet1.name() == kTicketDocument;
                }},
        Leaving{"menu", {}, [](Session& s) { return open_from_menu(s, QStringLiteral("yshp")); }},
        Leaving{"previous", {}, browsing(BrowseStep::Previous)},
        Leaving{"next", {}, browsing(BrowseStep::Next)},
        Leaving{"number", {}, browsing(BrowseStep::Current)},
        Leaving{"alt",
                {},
                [](Session& s) {
                  s.Spreadsheet1.user_key(kKeyAlt);
                  return s.Spreadsheet1.name() == kTicketDocument;
                }}),
    [](const ::testing::TestParamInfo<Leaving>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vemo
