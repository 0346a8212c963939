// 查找: the waybill search against a brute-force filter of a demo station, and the dialog in
// the main window opening a found waybill on the page.
#include "ui/search_dialog.h"
#include "app/login.h"
#include "data/connections.h"
#include "document/open_document.h"
#include "platform/db/recordset.h"
#include "platform/sheet/sheet.h"
#include "reports/waybill_search.h"
#include "ui/window_keys.h"
#include "ui_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTableWidget>

#include <algorithm>
#include <functional>

namespace vemo::test {
namespace {

// One row of yswtd1 as the test compares it: date is the first 10 characters of tyrq, which are
// read back with Qt::ISODate, so string order is day order; phones holds fhdwdh, fhdwsj, shdwdh
// and shdwsj in that order.
struct Waybill {
  QString number, date, departure, arrival, shipper, consignee;
  QStringList phones;
};

class WaybillSearch : public ::testing::Test {
 protected:
  // The station is built once for the whole suite, with 60 demo waybills from seed 3, so every
  // test sees the same rows; a static setup cannot ASSERT, so a build error is recorded with
  // ADD_FAILURE.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<QTemporaryDir>();
    StationSetup setup;
    setup.demo_waybills = 60;
    setup.demo_seed = 3;
    QString error;
    if (!build_station(dir_->filePath("station"), setup, &error)) ADD_FAILURE() << error;
  }
  static void TearDownTestSuite() { dir_.reset(); }

  // Each test logs in as admin with a fresh Session and copies every waybill into all; the count
  // of 60 ties this brute-force list to the suite's setup.
  void SetUp() override {
    session.set_station_folder(dir_->filePath("station"));
    LoginInput input;
    input.user_name = kAdmin;
    input.password = kAdminPassword;
    ASSERT_TRUE(log_in(session, input).succeeded);
    auto rs = open_query(session, session.main_conn,
                         "select ysth,tyrq,fz,dz,fhdwmc,shdwmc,fhdwdh,fhdwsj,shdwdh,shdwsj "
                         "from yswtd1");
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      Waybill w{rs->Text(0),
                rs->Text(1).left(10),
                rs->Text(2),
                rs->Text(3),
                rs->Text(4),
                rs->Text(5),
                {rs->Text(6), rs->Text(7), rs->Text(8), rs->Text(9)}};
      all.push_back(w);
    }
    ASSERT_EQ(all.size(), 60u);
  }

  // The numbers the search should give: every waybill checked, newest first.
  QStringList expected(const std::function<bool(const Waybill&)>& keep) const {
    std::vector<Waybill> hits;
    std::copy_if(all.begin(), all.end(), std::back_inserter(hits), keep);
    // Date descending, then number descending ignoring case: on one day, "a10" and "A2" compare as
    // "A10" against "A2", and "A2" is greater, so A2 comes first.
    std::sort(hits.begin(), hits.end(), [](const Waybill& a, const Waybill& b) {
      return a.date != b.date ? a.date > b.date : a.number.toUpper() > b.number.toUpper();
    });
    QStringList numbers;
    for (const Waybill& w : hits) numbers << w.number;
    return numbers;
  }
  // Only the numbers, in the order and up to the default limit that search_waybills gives.
  QStringList found(const WaybillCriteria& criteria) {
    QStringList numbers;
    for (const WaybillHit& hit : search_waybills(session, criteria)) numbers << hit.number;
    return numbers;
  }

  Session session;
  std::vector<Waybill> all;

 private:
  static inline std::unique_ptr<QTemporaryDir> dir_;
};

// A case-insensitive prefix test, the rule every brute-force filter below uses for numbers, names
// and phones.
bool begins(const QString& text, const QString& prefix) {
  return text.startsWith(prefix, Qt::CaseInsensitive);
}

TEST_F(WaybillSearch, EachCriterionAndTheirCombinationsMatchAFullFilter) {
  // A waybill whose shipper left a phone (some customers' details are incomplete).
  const auto with_phone = std::find_if(all.begin() + 17, all.end(),
                                       [](const Waybill& x) { return x.phones[0].size() >= 6; });
  ASSERT_NE(with_phone, all.end());
  const Waybill& w = *with_phone;
  const QString shipper = w.shipper.left(3);
  const QString phone = w.phones.value(0).left(6);
  const QDate day = QDate::fromString(w.date, Qt::ISODate);
  // Each case pairs the criteria handed to the search with a predicate that should select the same
  // waybills from all.
  struct Case {
    const char* what;
    WaybillCriteria criteria;
    std::function<bool(const Waybill&)> keep;
  };
  std::vector<Case> cases;
  // Criteria start default-constructed, and each setter fills only the fields its case tests.
  auto add = [&](const char* what, std::function<void(WaybillCriteria&)> set,
                 std::function<bool(const Waybill&)> keep) {
    WaybillCriteria c;
    set(c);
    cases.push_back({what, c, keep});
  };
  add(
      "whole number", [&](auto& c) { c.number = w.number; },
      [&](const Waybill& x) { return begins(x.number, w.number); });
  // The criterion is lower case while the filter uses the original, so this case expects a
  // case-insensitive match.
  add(
      "number prefix, lower case", [&](auto& c) { c.number = w.number.left(6).toLower(); },
      [&](const Waybill& x) { return begins(x.number, w.number.left(6)); });
  add(
      "shipper prefix", [&](auto& c) { c.shipper = shipper; },
      [&](const Waybill& x) { return begins(x.shipper, shipper); });
  add(
      "consignee", [&](auto& c) { c.consignee = w.consignee; },
      [&](const Waybill& x) { return begins(x.consignee, w.consignee); });
  // A waybill matches when any one of its four phones begins with the prefix.
  add(
      "phone prefix, any of four", [&](auto& c) { c.phone = phone; },
      [&](const Waybill& x) {
        return std::any_of(x.phones.begin(), x.phones.end(),
                           [&](const QString& p) { return begins(p, phone); });
      });
  add(
      "one day",
      [&](auto& c) {
        c.from = day;
        c.to = day;
      },
      [&](const Waybill& x) { return x.date == w.date; });
  add(
      "from a day on", [&](auto& c) { c.from = day; },
      [&](const Waybill& x) { return x.date >= w.date; });
  add(
      "station pair",
      [&](auto& c) {
        c.departure = w.departure;
        c.arrival = w.arrival;
      },
      [&](const Waybill& x) { return x.departure == w.departure && x.arrival == w.arrival; });
  // Both ends are inclusive, so the window covers eight days ending on w's day.
  add(
      "shipper and week",
      [&](auto& c) {
        c.shipper = shipper;
        c.from = day.addDays(-7);
        c.to = day;
      },
      [&](const Waybill& x) {
        return begins(x.shipper, shipper) && x.date >= day.addDays(-7).toString(Qt::ISODate) &&
               x.date <= w.date;
      });
  add(
      "arrival only", [&](auto& c) { c.arrival = w.arrival; },
      [&](const Waybill& x) { return x.arrival == w.arrival; });
  add(
      "no such number", [&](auto& c) { c.number = "ZZ999"; }, [](const Waybill&) { return false; });
  // The quote has to be matched as plain text, so no shipper matches and the query is not widened.
  add(
      "quote in a name", [&](auto& c) { c.shipper = "x' or '1'='1"; },
      [](const Waybill&) { return false; });
  // "%" is taken literally and matches no shipper.
  add(
      "percent is no wildcard", [&](auto& c) { c.shipper = "%"; },
      [](const Waybill&) { return false; });
  // A from day later than the to day gives an empty list, not an error.
  add(
      "empty range",
      [&](auto& c) {
        c.from = day;
        c.to = day.addDays(-1);
      },
      [](const Waybill&) { return false; });

  for (const Case& c : cases) {
    const QStringList want = expected(c.keep);
    EXPECT_EQ(found(c.criteria), want) << c.what;
    // The walk along the dates, taken for many matches, gives the same list.
    QStringList by_date;
    // Both calls must give the same numbers in the same order, not merely the same set.
    for (const WaybillHit& hit : search_waybills(session, c.criteria, kSearchLimit, 1))
      by_date << hit.number;
    EXPECT_EQ(by_date, want) << c.what << " (by date)";
  }
  // The case that must find something finds w.
  EXPECT_TRUE(found(cases[0].criteria).contains(w.number));
  // The shipper prefix comes from w itself, so it has to find at least w.
  EXPECT_FALSE(found(cases[2].criteria).isEmpty());
  // No criteria lists nothing rather than the whole station.
  EXPECT_TRUE(found(WaybillCriteria{}).isEmpty());
  // The list stops at the limit, newest first.
  WaybillCriteria everything;
  // A from date alone counts as a criterion; cut to 5 hits, the first must be the newest of all
  // waybills by the expected ordering.
  everything.from = QDate(2000, 1, 1);
  const auto first = search_waybills(session, everything, 5);
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first[0].number, expected([](const Waybill&) { return true; }).value(0));
}

class SearchWindow : public FrameFixture {};

TEST_F(SearchWindow, CtrlFFindsAWaybillAndOpensItOnThePage) {
  MainWindow* form1 = start_and_log_in(kAdmin, kAdminPassword);
  ASSERT_TRUE(form1);
  // The 查找 action is found by its object name; Ctrl+F and Ctrl+S are checked as the platform's
  // standard Find and Save keys.
  auto* find = form1->findChild<QAction*>(QStringLiteral("chazhao"));
  ASSERT_TRUE(find);
  EXPECT_EQ(find->shortcut(), QKeySequence(QKeySequence::Find));
  EXPECT_EQ(form1->menu_item("SAVE_p")->shortcut(), QKeySequence(QKeySequence::Save));
  EXPECT_TRUE(form1->menu("file")->title().contains("(&F)"));

  QString number, shipper;
  {
    auto rs = open_query(session(), session().main_conn,
                         "select ysth, fhdwmc from yswtd1 order by ysth desc");
    number = rs->Text(0);
    shipper = rs->Text(1);
  }
  // The dialog is driven directly rather than through the shortcut: fields are set, run_search is
  // called, and a row is opened.
  SearchDialog dialog(session(), form1);
  dialog.shipper()->setText(shipper);
  ASSERT_TRUE(dialog.run_search());
  ASSERT_GE(dialog.results()->rowCount(), 1);
  int row = -1;
  // Scans every row, so the last row with the number wins; row stays -1 if the number is not
  // listed.
  for (int r = 0; r < dialog.results()->rowCount(); ++r)
    if (dialog.results()->item(r, 0)->text() == number) row = r;
  ASSERT_GE(row, 0);
  EXPECT_EQ(dialog.results()->item(row, 3)->text(), shipper);
  dialog.results()->selectRow(row);
  dialog.open_selected();

  Sheet& page = session().Spreadsheet1;
  EXPECT_EQ(page.name(), QStringLiteral("货物运单"));
  EXPECT_EQ(page.range("M2").text(), number);
  EXPECT_EQ(page.range("D6").text(), shipper);  // the page was filled from the database
  EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|');
  // Brings the window up to date with the session before its status text is read.
  form1->sync_from_model();
  const QString status = status_text(session());
  EXPECT_TRUE(status.contains(QStringLiteral("货物运单"))) << status;
  EXPECT_TRUE(status.contains(number)) << status;
  EXPECT_TRUE(status.contains(QStringLiteral("admin（ADMIN）"))) << status;

  dialog.number()->setText("ZZ999");
  dialog.shipper()->clear();
  ASSERT_TRUE(dialog.run_search());
  EXPECT_EQ(dialog.results()->rowCount(), 0);
  EXPECT_EQ(dialog.status()->text(), QStringLiteral("没有找到符合条件的运单"));
  // A date error takes the last answer away: it does not answer what is typed now.
  dialog.number()->clear();
  dialog.shipper()->setText(shipper);
  ASSERT_TRUE(dialog.run_search());
  ASSERT_GE(dialog.results()->rowCount(), 1);
  // Month 13 and day 45 are not a date, so run_search returns false and clears the list from the
  // search before.
  dialog.from()->setText("2026-13-45");
  EXPECT_FALSE(dialog.run_search());
  EXPECT_EQ(dialog.results()->rowCount(), 0);
  EXPECT_EQ(dialog.status()->text(), QStringLiteral("日期应写成 年-月-日，例如 2026-12-01"));

  // An empty report page has no number, not the "*" between its empty key cells.
  ASSERT_TRUE(open_document(session(), QStringLiteral("澜川物流货物运输日报表")));
  const QString report_status = status_text(session());
  EXPECT_TRUE(report_status.contains(QStringLiteral("编号: —"))) << report_status;
  EXPECT_FALSE(report_status.contains('*')) << report_status;
}

}  // namespace
}  // namespace vemo::test
