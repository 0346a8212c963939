// print_sheet and the print commands on a small station: the questions, the fill read back
// from the PDF, and what the clerk is told.
#include "output/print_sheet.h"

#include "output/fonts.h"
#include "output/pdf_output.h"
#include "output/print_calibration.h"
#include "output_tools.h"
#include "support/document_fixture.h"
#include "users/confirmation.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace vemo {
namespace {

// Keeps the jobs instead of showing or printing them.
class KeptJobs final : public PrintPresenter {
 public:
  PrintOutcome preview(const PrintJob& job) override {
    titles << QStringLiteral("preview ") + job.title;
    pdf = print_pdf(job.sheet, job.layout, job.title);
    return {true, {}};
  }
  PrintOutcome print(const PrintJob& job, const QString& to) override {
    titles << QStringLiteral("print ") + job.title + '@' + to;
    offset = job.layout.offset_mm;
    return {refuse.isEmpty(), refuse};
  }
  QString printer() override { return QStringLiteral("票据机"); }

  QStringList titles;
  QByteArray pdf;
  QPointF offset;
  QString refuse;
};

class PrintSheet : public test::DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    install_font_substitutions();
    session.active_sheet_name = [this] { return sheet().name(); };
    // A 40-line block in column B (rows 20 to 59) and a cell the map keeps off the print.
    waybill_map({{"yswtd2.hm2", "B20", "1000", "", "B59"}, {"yswtd1.bz", "C9", "1001"}});
    settings({"alter table 货物运单 add column ifout text",
              "update 货物运单 set ifout='否' where zdm='yswtd1.bz'"});
    write_template(kOrdinaryPrintFolder, "模板行");
    write_template(kTicketPrintFolder, "");
  }

  // A template of 60 rows and 13 columns; the block's cells hold `block_text`, C9 holds
  // "模板文字".
  void write_template(const QString& folder, const QString& block_text) {
    QString html = "<html><body><table style=\"font-family:'宋体'\">";
    for (int c = 1; c <= 13; ++c) html += "<col width=\"60\">";
    for (int r = 1; r <= 60; ++r) {
      html += "<tr style=\"height:20px\">";
      for (int c = 1; c <= 13; ++c) {
        QString text;
        if (c == 2 && r >= 20 && r <= 59) text = block_text;
        if (c == 3 && r == 9) text = "模板文字";
        html += "<td>" + text + "</td>";
      }
      html += "</tr>";
    }
    html += "</table></body></html>";
    QDir(dir.path()).mkpath(folder);
    QFile file(QDir(dir.path()).filePath(folder + "/货物运单.htm"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(html.toUtf8());
  }

  void fill_page() {
    put("M2", "'CD7001");
    put("B3", "成都机械厂");
    put("C9", "页面文字");
    for (int line = 1; line <= 3; ++line)
      put(QStringLiteral("B%1").arg(19 + line), QStringLiteral("'货%1").arg(line));
  }

  QString pdf_file_text(const QByteArray& pdf) {
    const QString path = dir.file("out.pdf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(pdf);
    file.close();
    return test::pdf_text(path);
  }

  KeptJobs jobs;
};

TEST_F(PrintSheet, PreviewShowsTheFilledTemplateThenSaysDone) {
  fill_page();
  print_sheet(session, sheet(), "printpreview", kOrdinaryPrintFolder, jobs);
  EXPECT_EQ(jobs.titles, QStringList{"preview 货物运单"});
  EXPECT_EQ(prompts->texts(), QStringList{kPrintDone});
  const QString text = pdf_file_text(jobs.pdf);
  EXPECT_TRUE(text.contains("CD7001"));
  // The name is wider than its cell: it wraps onto a second line instead of being cut.
  EXPECT_TRUE(QString(text).remove(QRegularExpression("\\s")).contains("成都机械厂"));
  // ifout 否: the template's own text, not the page's.
  EXPECT_TRUE(text.contains("模板文字"));
  EXPECT_FALSE(text.contains("页面文字"));
  // Three lines and the next fifteen of the 40-line block are written; 22 keep the template.
  for (const char* line : {"货1", "货2", "货3"}) EXPECT_TRUE(text.contains(line)) << line;
  EXPECT_EQ(text.count("模板行"), 22);
  EXPECT_TRUE(text.contains("第 2 页 共 2 页"));
}

TEST_F(PrintSheet, TicketGoesToThePrinterWithItsOffset) {
  fill_page();
  ASSERT_TRUE(save_print_offset(session, "票据机", QPointF(1.5, -2)));
  print_sheet(session, sheet(), "PRINT", kTicketPrintFolder, jobs);
  EXPECT_EQ(jobs.titles, QStringList{"print 货物运单@票据机"});
  EXPECT_EQ(jobs.offset, QPointF(1.5, -2));
  EXPECT_EQ(prompts->texts(), QStringList{kPrintDone});
}

TEST_F(PrintSheet, FailuresAreSaidInsteadOfDone) {
  jobs.refuse = "打印机 票据机 拒绝了打印任务：stopped";
  print_sheet(session, sheet(), "Print", kTicketPrintFolder, jobs);
  ASSERT_EQ(prompts->shown().size(), 1u);
  EXPECT_EQ(prompts->shown()[0].text, jobs.refuse);
  prompts->clear_shown();
  QFile::remove(QDir(dir.path()).filePath(kOrdinaryPrintFolder + "/货物运单.htm"));
  print_sheet(session, sheet(), "PrintPreview", kOrdinaryPrintFolder, jobs);
  ASSERT_EQ(prompts->shown().size(), 1u);
  EXPECT_TRUE(prompts->shown()[0].text.startsWith("找不到打印模板："))
      << prompts->shown()[0].text.toStdString();
  EXPECT_FALSE(jobs.titles.contains("preview 货物运单"));
}

TEST_F(PrintSheet, CommandsAskSaveAndConfirmBeforePrinting) {
  fill_page();
  struct Case {
    PrintKind kind;
    PrintSource source;
    std::deque<PromptAnswer> answers;
    bool sheet_saved;
    bool stored_before;  // the waybill is in the database before the print
    QStringList texts;
    bool stored_after;
  } cases[] = {
      // Buttons ask; No prints the page as shown without saving, and a number nobody stored
      // is no waybill to confirm.
      {PrintKind::Ordinary,
       PrintSource::Button,
       {PromptAnswer::No},
       true,
       false,
       {kSaveBeforePrint, kPrintDone},
       false},
      {PrintKind::Ticket,
       PrintSource::Button,
       {PromptAnswer::Yes, PromptAnswer::No},
       true,
       false,
       {kSaveBeforePrint, kConfirmQuestion, kPrintDone},
       true},
      // The menu saves unasked when the page has unsaved edits, and only then.
      {PrintKind::Ordinary,
       PrintSource::Menu,
       {PromptAnswer::No},
       false,
       false,
       {kConfirmQuestion, kPrintDone},
       true},
      {PrintKind::Ticket, PrintSource::Menu, {}, true, false, {kPrintDone}, false},
      {PrintKind::Ticket,
       PrintSource::Menu,
       {PromptAnswer::No},
       true,
       true,
       {kConfirmQuestion, kPrintDone},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(&c - cases));
    main_db({"delete from yswtd1"});
    if (c.stored_before)
      main_db({"insert into yswtd1 (ysth, fhr) values ('CD7001', '成都机械厂')"});
    prompts->clear_shown();
    for (PromptAnswer a : c.answers) prompts->push(a);
    session.sheet_saved = c.sheet_saved;
    session.form1.Check2 = true;
    print_command(session, c.kind, c.source, jobs);
    EXPECT_EQ(prompts->texts(), c.texts);
    EXPECT_EQ(rows("select fhr from yswtd1 where ysth='CD7001'"),
              c.stored_after ? QStringList{"成都机械厂"} : QStringList{});
  }
  EXPECT_EQ(jobs.titles.size(), 5);
  EXPECT_TRUE(rows("select * from qr_table").isEmpty());
}

}  // namespace
}  // namespace vemo
