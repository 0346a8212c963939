// vemo-cli print on a demo station: the PDF and the .xlsx read back.
#include "output_tools.h"
#include "xlsx_read.h"

#include "station/station_builder.h"

#include <QDir>
#include <QPointF>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace vemo {
namespace {

using test::line_with;
using test::pdf_fonts;
using test::pdf_info;
using test::pdf_text;
using test::run_cli;
using test::zip_entry;

// Appended after each command's own arguments by print() and the direct run_cli calls; the
// read-only refusal at the end passes a different user instead.
const QStringList kAdmin = {"--user", "admin", "--password", "admin2026"};
// A waybill number the tests expect in the demo station built with seed 1: it is printed by key
// and then looked for in the PDF text, the ticket's word positions and the workbook's M2.
const QString kWaybill = QStringLiteral("CD261211001");
const QString kDetailReport = QStringLiteral("澜川物流发送货物运输明细报表");

// One station is built per suite and shared by every test, while each test gets its own `out`
// directory, so output names such as "x.pdf" can repeat across tests without clashing.
class PrintCommand : public ::testing::Test {
 protected:
  // The fixed count and seed make the demo data repeatable, which the checks rely on (for instance
  // 462.6 in L11). On failure the error is recorded and built_ stays false, so SetUp stops each
  // test before its body runs.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<QTemporaryDir>();
    StationSetup setup;
    setup.demo_waybills = 120;
    setup.demo_seed = 1;
    QString error;
    built_ = build_station(station(), setup, &error);
    if (!built_) ADD_FAILURE() << error.toStdString();
  }
  // Resetting dir_ removes the temporary directory, and the station inside it, after the last
  // test.
  static void TearDownTestSuite() { dir_.reset(); }
  void SetUp() override { ASSERT_TRUE(built_); }

  static QString station() { return dir_->filePath(QStringLiteral("station")); }
  QString file(const QString& name) const { return out.filePath(name); }

  // kAdmin goes after the page-specific arguments, so every call through here runs as the
  // administrator.
  test::Run print(const QString& page, const QStringList& args) {
    return run_cli(QStringList{"print", station(), page} + args + kAdmin);
  }

  QTemporaryDir out;

 private:
  static inline std::unique_ptr<QTemporaryDir> dir_;
  static inline bool built_ = false;
};

TEST_F(PrintCommand, WaybillPdfShowsTheValuesInTheirPlacesWithAnEmbeddedChineseFont) {
  const QString pdf = file("waybill.pdf");
  const test::Run run = print("货物运单", {"--key", kWaybill, "--pdf", pdf});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(pdf_info(pdf, "Pages"), "1");
  // pdfinfo gives the size in points: A4 landscape is 841.89 x 595.28, and the rounded form 842 x
  // 595 is accepted as well.
  EXPECT_TRUE(pdf_info(pdf, "Page size").startsWith("841.89 x 595.28") ||
              pdf_info(pdf, "Page size").startsWith("842 x 595"))
      << pdf_info(pdf, "Page size").toStdString();  // A4 landscape: the waybill is wide
  const QString text = pdf_text(pdf);
  EXPECT_TRUE(text.contains("澜川物流有限公司货物运单"));
  EXPECT_TRUE(line_with(text, "运单号：").contains(kWaybill)) << text.toStdString();
  EXPECT_TRUE(line_with(text, "托运日期").contains("2026-12-11"));
  EXPECT_TRUE(line_with(text, "第 1 页 共 1 页").size() > 0);
  // Every font is embedded, and the Chinese text comes from a CJK face.
  const QStringList fonts = pdf_fonts(pdf);
  ASSERT_FALSE(fonts.isEmpty());
  bool cjk = false;
  for (const QString& font : fonts) {
    const QStringList fields = font.simplified().split(' ');
    // pdffonts' type column can be two words, so the columns are counted from the end: object
    // number and generation, uni, sub, then emb at size−5. At least 7 fields keeps that index
    // valid.
    ASSERT_GE(fields.size(), 7) << font.toStdString();
    EXPECT_EQ(fields[fields.size() - 5], "yes") << font.toStdString();  // emb
    cjk = cjk || font.contains("UMing") || font.contains("WenQuanYi");
  }
  EXPECT_TRUE(cjk);
}

TEST_F(PrintCommand, TicketPrintUsesTheFormWithoutLabelsOrPageNumbers) {
  const QString pdf = file("ticket.pdf");
  const test::Run run = print("货物运单", {"--key", kWaybill, "--ticket", "--pdf", pdf});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const QString text = pdf_text(pdf);
  EXPECT_TRUE(text.contains(kWaybill));
  EXPECT_TRUE(text.contains("摩托车配件"));
  EXPECT_FALSE(text.contains("运单号："));  // the stationery carries the labels
  EXPECT_FALSE(text.contains("第 1 页"));
}

// Where pdftotext -bbox puts a word: its left and top edges in points.
QPointF word_position(const QString& pdf, const QString& word) {
  const QString html =
      test::run_program(QStringLiteral("pdftotext"), {"-bbox", pdf, QStringLiteral("-")}).out;
  const QRegularExpression box(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>") +
                               QRegularExpression::escape(word) + QStringLiteral("</word>"));
  const QRegularExpressionMatch m = box.match(html);
  return m.hasMatch() ? QPointF(m.captured(1).toDouble(), m.captured(2).toDouble())
                      : QPointF(-1, -1);
}

TEST_F(PrintCommand, TicketToPdfIsMovedByThePrintersOffsetOrTheOneGiven) {
  // 72 points per inch over 25.4 mm per inch gives about 2.835 points per mm, so --dx 3 should
  // move the word about 8.50 points right, within the 0.05 tolerance.
  constexpr double kPointsPerMm = 72.0 / 25.4;
  const QString plain = file("plain.pdf");
  ASSERT_EQ(print("货物运单", {"--key", kWaybill, "--ticket", "--pdf", plain}).status, 0);
  const QPointF at = word_position(plain, kWaybill);
  ASSERT_GE(at.x(), 0);
  // The offset of a printer, stored by its calibration.
  const test::Run stored =
      run_cli(QStringList{"calibrate", station(), "--printer", "票据机", "--dx", "1.5", "--dy", "2",
                          "--pdf", file("calibration.pdf")} +
              kAdmin);
  ASSERT_EQ(stored.status, 0) << stored.err.toStdString();
  struct Moved {
    QStringList args;
    QPointF mm;
  };
  // The cases cover a given offset, the stored printer offset, and the stored offset with --dy
  // given: the expected (1.5, 0) shows that the given axis overrides the stored one while the
  // other axis keeps it.
  for (const Moved& c :
       {Moved{{"--dx", "3", "--dy", "-2"}, {3, -2}}, Moved{{"--printer", "票据机"}, {1.5, 2}},
        Moved{{"--printer", "票据机", "--dy", "0"}, {1.5, 0}}}) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    // Each case overwrites the same file, and its word position is compared against the unmoved
    // ticket from plain.pdf.
    const QString moved = file("moved.pdf");
    const test::Run run =
        print("货物运单", QStringList{"--key", kWaybill, "--ticket", "--pdf", moved} + c.args);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QPointF shifted = word_position(moved, kWaybill);
    EXPECT_NEAR(shifted.x() - at.x(), c.mm.x() * kPointsPerMm, 0.05);
    EXPECT_NEAR(shifted.y() - at.y(), c.mm.y() * kPointsPerMm, 0.05);
  }
  // An ordinary print is never moved, and an offset is no number of millimetres.
  EXPECT_EQ(print("货物运单", {"--key", kWaybill, "--dx", "3", "--pdf", file("x.pdf")}).status, 2);
  EXPECT_EQ(print("货物运单", {"--key", kWaybill, "--ticket", "--dx", "三", "--pdf", file("x.pdf")})
                .status,
            2);
}

TEST_F(PrintCommand, LongReportRepeatsItsHeadingsAndNumbersItsPages) {
  const QString pdf = file("report.pdf");
  const test::Run run =
      print(kDetailReport, {"--params", "2026-10-01*2026-12-11*成都", "--pdf", pdf});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // toInt yields 0 if pdfinfo gave no Pages line, so the next assert fails rather than looping
  // over nothing.
  const int pages = pdf_info(pdf, "Pages").toInt();
  ASSERT_GE(pages, 3);
  // Each page is extracted alone, so the heading, page-number and title checks see only that
  // page's text.
  for (int page = 1; page <= pages; ++page) {
    const QString text = pdf_text(pdf, page, page);
    SCOPED_TRACE(page);
    EXPECT_TRUE(text.contains("运输托号"));
    EXPECT_TRUE(text.contains("发货单位"));
    EXPECT_TRUE(text.contains(QStringLiteral("第 %1 页 共 %2 页").arg(page).arg(pages)));
    EXPECT_EQ(text.contains("澜川物流发送货物运输明细报表"), page == 1);  // the title once
  }
  // The total line is expected on the last page.
  EXPECT_TRUE(pdf_text(pdf, pages, pages).contains("合计"));
}

TEST_F(PrintCommand, XlsxHoldsValuesMergesWidthsAndFormats) {
  const QString xlsx = file("waybill.xlsx");
  const test::Run run = print("货物运单", {"--key", kWaybill, "--xlsx", xlsx});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // The .xlsx is read as a zip: the sheet, shared strings and styles parts are parsed separately
  // with pugixml.
  pugi::xml_document sheet, strings, styles;
  const QByteArray sheet_xml = zip_entry(xlsx, "xl/worksheets/sheet1.xml");
  const QByteArray strings_xml = zip_entry(xlsx, "xl/sharedStrings.xml");
  const QByteArray styles_xml = zip_entry(xlsx, "xl/styles.xml");
  ASSERT_TRUE(sheet.load_buffer(sheet_xml.data(), std::size_t(sheet_xml.size())));
  ASSERT_TRUE(strings.load_buffer(strings_xml.data(), std::size_t(strings_xml.size())));
  ASSERT_TRUE(styles.load_buffer(styles_xml.data(), std::size_t(styles_xml.size())));
  QStringList shared;
  // Shared strings are indexed by position. A cell with t="s" holds an index into this list, which
  // is how M2 is resolved below.
  for (pugi::xml_node si : strings.child("sst").children("si"))
    shared << QString::fromUtf8(si.child("t").text().get());
  EXPECT_TRUE(shared.contains(kWaybill));
  EXPECT_TRUE(shared.contains("成都新都五金制品厂"));
  EXPECT_TRUE(shared.contains("澜川物流有限公司货物运单"));
  pugi::xml_node root = sheet.child("worksheet");
  // M2 holds the number as text; the amount L11 as a number.
  pugi::xml_node m2 = root.find_node([](pugi::xml_node n) {
    return std::string(n.name()) == "c" && std::string(n.attribute("r").value()) == "M2";
  });
  ASSERT_TRUE(m2);
  EXPECT_EQ(std::string(m2.attribute("t").value()), "s");
  EXPECT_EQ(shared.value(m2.child("v").text().as_int()), kWaybill);
  pugi::xml_node l11 = root.find_node([](pugi::xml_node n) {
    return std::string(n.name()) == "c" && std::string(n.attribute("r").value()) == "L11";
  });
  ASSERT_TRUE(l11);
  // L11 carries no t="s", so its v element is read as the stored number itself.
  EXPECT_NEAR(l11.child("v").text().as_double(), 462.6, 1e-9);
  QStringList merges;
  for (pugi::xml_node m : root.child("mergeCells").children("mergeCell"))
    merges << QString::fromUtf8(m.attribute("ref").value());
  EXPECT_TRUE(merges.contains("D6:H6")) << merges.join(' ').toStdString();
  EXPECT_TRUE(merges.contains("A1:M1"));
  // Column B is 110 pixels wide in the template: about 15 characters.
  bool width_found = false;
  for (pugi::xml_node col : root.child("cols").children("col")) {
    if (col.attribute("min").as_int() == 2) {
      width_found = true;
      EXPECT_NEAR(col.attribute("width").as_double(), 15.0, 0.8);
    }
  }
  EXPECT_TRUE(width_found);
  EXPECT_TRUE(root.child("pageSetup").attribute("orientation").value() == std::string("landscape"));
  // Borders, fonts and number formats are there.
  pugi::xml_node style_root = styles.child("styleSheet");
  // A count above 1 means at least one border entry beyond the first.
  EXPECT_GT(style_root.child("borders").attribute("count").as_int(), 1);
  bool song = false;
  for (pugi::xml_node font : style_root.child("fonts").children("font"))
    song = song || std::string(font.child("name").attribute("val").value()) == "宋体";
  EXPECT_TRUE(song);
  bool two_decimals = false;
  for (pugi::xml_node format : style_root.child("numFmts").children("numFmt"))
    two_decimals = two_decimals || std::string(format.attribute("formatCode").value()) == "0.00";
  EXPECT_TRUE(two_decimals);
}

// Status 2 marks a usage error and 1 a refusal at run time. Each message only has to appear
// somewhere in stderr.
TEST_F(PrintCommand, RefusalsExitWithAMessageAndWriteNothing) {
  const QString pdf = file("x.pdf");
  struct Case {
    QStringList args;
    int status;
    QString message;
  } cases[] = {
      // Command lines that cannot be right are usage errors.
      {{"print", station(), "货物运单", "--key", kWaybill}, 2, "--pdf"},
      {{"print", station(), "货物运单", "--key", kWaybill, "--params", "x", "--pdf", pdf},
       2,
       "--key"},
      {{"print", station(), "没有的页面", "--pdf", pdf}, 1, "没有这个页面"},
      // Reports have no ticket form.
      {{"print", station(), kDetailReport, "--ticket", "--pdf", pdf}, 1, "找不到打印模板"},
      {{"print", station(), "货物运单", "--pdf", QDir(out.path()).filePath("no/such/x.pdf")},
       1,
       "没有这个文件或文件夹"},
      // A number nobody stored is no waybill to print.
      {{"print", station(), "货物运单", "--key", "NO-SUCH-1", "--pdf", pdf}, 1, "没有编号为"},
  };
  // Every case writes to the same x.pdf path, except the missing-directory case, so the final
  // exists check covers all of them at once.
  for (const Case& c : cases) {
    const test::Run run = run_cli(c.args + kAdmin);
    EXPECT_EQ(run.status, c.status) << c.args.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
  }
  // A read-only user is refused before anything is written.
  const test::Run reader = run_cli(
      {"print", station(), "货物运单", "--pdf", pdf, "--user", "王强", "--password", "wq2026"});
  EXPECT_EQ(reader.status, 1);
  EXPECT_TRUE(reader.err.contains("只读用户不能打印")) << reader.err.toStdString();
  EXPECT_FALSE(QFile::exists(pdf));
}

}  // namespace
}  // namespace vemo
