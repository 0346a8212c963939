// The user-list workbook: what we write reads back, and files written by spreadsheet
// programs (shared strings, numbers, gaps) read as their texts.
#include "platform/workbook/workbook.h"
#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>
#include <zip.h>

namespace vemo {
namespace {

// The rows cover markup characters, an empty row and a row whose first cell is empty. Row lengths
// must come back unchanged, and no file with ".new" appended may remain after the write.
TEST(Workbook, WrittenRowsReadBack) {
  test::TempDir dir;
  const QString path = dir.file("userlist.xlsx");
  const SheetRows rows = {{QString::fromUtf8("张三"), QString::fromUtf8("成都")},
                          {QString::fromUtf8("a<&>'\"b")},
                          {},
                          {QString(), QString::fromUtf8("只有B列")}};
  ASSERT_TRUE(write_first_worksheet(path, rows));
  const auto back = read_first_worksheet(path);
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->size(), 4u);
  EXPECT_EQ((*back)[0], rows[0]);
  EXPECT_EQ((*back)[1], rows[1]);
  EXPECT_TRUE((*back)[2].isEmpty());
  EXPECT_EQ((*back)[3], rows[3]);
  EXPECT_FALSE(QFile::exists(path + ".new"));
}

// A workbook built by hand with libzip holds only the shared strings and the first sheet. The
// second shared string is two runs that read joined. Row 2 is absent and reads as an empty row. In
// row 3, 1001.0 reads as "1001", and C3's index 99, past both strings, reads as empty text, so B3
// fills as empty and the row has three cells.
TEST(Workbook, ReadsSharedStringsAndNumbersOfOtherPrograms) {
  test::TempDir dir;
  const QString path = dir.file("other.xlsx");
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(z, nullptr);
  auto add = [&](const char* name, const char* text) {
    // A free flag of 0 leaves the literal with its owner, and the literals outlive the archive.
    zip_source_t* s = zip_source_buffer(z, text, strlen(text), 0);
    ASSERT_GE(zip_file_add(z, name, s, ZIP_FL_OVERWRITE), 0);
  };
  add("xl/sharedStrings.xml",
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<si><t>admin</t></si><si><r><t>昆</t></r><r><t>明</t></r></si></sst>");
  add("xl/worksheets/sheet1.xml",
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
      "<row r=\"3\"><c r=\"A3\"><v>1001.0</v></c><c r=\"C3\" t=\"s\"><v>99</v></c></row>"
      "</sheetData></worksheet>");
  // The archive is written only when it is closed, so the read must come after this.
  ASSERT_EQ(zip_close(z), 0);
  const auto rows = read_first_worksheet(path);
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ((*rows)[0], QStringList({"admin", QString::fromUtf8("昆明")}));
  EXPECT_TRUE((*rows)[1].isEmpty());
  EXPECT_EQ((*rows)[2], QStringList({"1001", "", ""}));
}

// A missing file and a file that starts with the zip signature but is no archive both give no
// rows, and the second also fills the error text.
TEST(Workbook, BrokenFilesAreRefused) {
  test::TempDir dir;
  EXPECT_FALSE(read_first_worksheet(dir.file("missing.xlsx")).has_value());
  QFile garbage(dir.file("garbage.xlsx"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write("PK\x03\x04 not really a zip");
  garbage.close();
  QString error;
  EXPECT_FALSE(read_first_worksheet(garbage.fileName(), &error).has_value());
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace vemo
