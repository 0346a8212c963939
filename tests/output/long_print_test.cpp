// Reports longer than their print template's block, printed with the shipped content: every
// line and the total reach the PDF and the workbook, as vemo-cli report shows them.
#include "output_tools.h"
#include "xlsx_read.h"

#include "platform/sheet/cell_address.h"
#include "station/station_builder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vemo {
namespace {

using test::pdf_text;
using test::run_cli;

const QStringList kAdmin = {"--user", "admin", "--password", "admin2026"};

// One row of vemo-cli report's CSV (fields quoted only when they hold a comma or a quote).
QStringList csv_row(const QString& line) {
  QStringList fields;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar ch = line[i];
    if (quoted && ch == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      field += '"';
      ++i;
    } else if (ch == '"') {
      quoted = !quoted;
    } else if (ch == ',' && !quoted) {
      fields << field;
      field.clear();
    } else {
      field += ch;
    }
  }
  return fields << field;
}

struct Case {
  const char* page;
  const char* params;
  int first_row;              // the template's first detail row
  int template_last;          // its block's last row
  const char* number_column;  // a key column: one value per line
  const char* amount_column;  // a two-decimal amount
  int min_lines;
  bool total;  // the page has a 合计 line
};

// 发送运输明细 for five months, and one shipper's register (200 rows in the template).
const Case kCases[] = {
    {"澜川物流发送货物运输明细报表", "2026-06-30*2026-12-11*全部", 5, 404, "B", "M", 1000, true},
    {"客户登记表", "成都蓉欣商贸有限公司", 8, 207, "B", "I", 200, false},
};

class LongPrint : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<QTemporaryDir>();
    StationSetup setup;
    setup.demo_waybills = 2400;
    QString error;
    built_ = build_station(station(), setup, &error);
    if (!built_) ADD_FAILURE() << error.toStdString();
  }
  static void TearDownTestSuite() { dir_.reset(); }
  static QString station() { return dir_->filePath(QStringLiteral("station")); }
  QTemporaryDir out;

 private:
  static inline std::unique_ptr<QTemporaryDir> dir_;
  static inline bool built_ = false;

 protected:
  void SetUp() override { ASSERT_TRUE(built_); }
};

TEST_P(LongPrint, EveryLineAndTheTotalArePrintedAsTheReportShowsThem) {
  const Case c = GetParam();
  const QString csv = out.filePath("report.csv");
  const QString pdf = out.filePath("report.pdf");
  const QString xlsx = out.filePath("report.xlsx");
  const test::Run report =
      run_cli(QStringList{"report", station(), c.page, c.params, "--out", csv} + kAdmin);
  ASSERT_EQ(report.status, 0) << report.err.toStdString();
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  const int number_col = parse_cell_address(QString(c.number_column) + '1')->col - 1;
  const int amount_col = parse_cell_address(QString(c.amount_column) + '1')->col - 1;

  // The screen: the lines (a number starts each consignment or record), and the total line.
  QStringList numbers;
  int last_line_row = 0;
  int total_row = 0;
  for (int r = c.first_row; r <= lines.size(); ++r) {
    const QStringList row = csv_row(lines[r - 1]);
    if (row.value(0) == QStringLiteral("合计")) total_row = r;
    if (total_row) break;
    if (!row.value(number_col).isEmpty()) numbers << row.value(number_col);
    if (row.join(QString()).size() > 0) last_line_row = r;
  }
  ASSERT_GT(last_line_row - c.first_row + 1, c.min_lines);
  ASSERT_GT(last_line_row, c.template_last);
  ASSERT_EQ(total_row > last_line_row, c.total);
  const QString total = c.total ? csv_row(lines[total_row - 1]).value(amount_col) : QString();
  ASSERT_EQ(total.isEmpty(), !c.total);

  for (const QString& target : {QStringLiteral("--pdf"), QStringLiteral("--xlsx")}) {
    const QString path = target == "--pdf" ? pdf : xlsx;
    const test::Run run =
        run_cli(QStringList{"print", station(), c.page,
                            c.page == QStringLiteral("客户登记表") ? "--key" : "--params", c.params,
                            target, path} +
                kAdmin);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
  }

  // Paper: every number, the total as on the screen, and nothing shown as "###".
  const QString text = pdf_text(pdf);
  for (const QString& number : numbers) ASSERT_TRUE(text.contains(number)) << number.toStdString();
  if (c.total) {
    const QString total_line = test::line_with(text, QStringLiteral("合计"));
    EXPECT_TRUE(total_line.contains(total))
        << total_line.toStdString() << " / " << total.toStdString();
  }
  EXPECT_FALSE(text.contains(QStringLiteral("###")));

  // The workbook: the same cells, and the lines past the template's block in its formats.
  const QHash<QString, test::XlsxCell> cells = test::xlsx_cells(xlsx);
  int last_number_row = last_line_row;
  while (csv_row(lines[last_number_row - 1]).value(number_col).isEmpty()) --last_number_row;
  EXPECT_EQ(cells.value(QString(c.number_column) + QString::number(last_number_row)).value,
            numbers.last());
  if (c.total) {
    const QString total_cell = QString(c.amount_column) + QString::number(total_row);
    ASSERT_TRUE(cells.value(total_cell).number);
    EXPECT_NEAR(cells.value(total_cell).value.toDouble(), total.toDouble(), 0.005);
    // Rounded as shown: no float noise past the two decimals.
    EXPECT_LE(cells.value(total_cell).value.section('.', 1).size(), 2)
        << cells.value(total_cell).value.toStdString();
    EXPECT_EQ(cells.value(QStringLiteral("A") + QString::number(total_row)).value,
              QStringLiteral("合计"));
  }
  // Dates are dates, shown as on the screen.
  const QString first_date = csv_row(lines[c.first_row - 1]).value(0);
  const test::XlsxCell date_cell = cells.value(QStringLiteral("A") + QString::number(c.first_row));
  ASSERT_TRUE(date_cell.number) << date_cell.value.toStdString();
  EXPECT_EQ(date_cell.number_format, QStringLiteral("yyyy-mm-dd"));
  EXPECT_EQ(QDate(1899, 12, 30).addDays(date_cell.value.toInt()).toString(Qt::ISODate), first_date);
  for (const int r :
       {c.template_last, c.template_last + 1, last_line_row, c.total ? total_row : last_line_row}) {
    SCOPED_TRACE(r);
    const QString amount = QString(c.amount_column) + QString::number(r);
    EXPECT_EQ(cells.value(amount).number_format, QStringLiteral("0.00"));
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedReports, LongPrint, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace vemo
