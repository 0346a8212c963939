// The user list: names in order, the departure station, names typed into the box.
#include "app/user_list.h"
#include "support/raw_db.h"
#include "support/temp_dir.h"

#include <QFile>

#include <zip.h>

#include <gtest/gtest.h>

namespace vemo {
namespace {

// The three calls trace the append rule. "a" is new and is appended, and "ab" is new and is
// appended too. The second "a" is already in the list, so nothing changes. load returned false
// because the file did not exist, yet a fresh UserList can still load the path afterwards. That
// shows note_typed_name created the file, and the names read back are exactly ["a", "ab"].
TEST(UserList, TypingANewNameAppendsEveryIntermediateText) {
  test::TempDir dir;
  const QString path = dir.file("userlist.xlsx");
  UserList list;
  EXPECT_FALSE(list.load(path));  // missing: empty list, still usable
  list.note_typed_name("a");
  list.note_typed_name("ab");
  list.note_typed_name("a");  // already there: nothing appended
  UserList reread;
  ASSERT_TRUE(reread.load(path));
  EXPECT_EQ(reread.names(), QStringList({"a", "ab"}));
}

// Each braced list is one worksheet row. The first row holds a name and, in its second cell, the
// departure station. The third row is empty. names() comes back as admin, admin, w, so the
// duplicate is kept and the empty row yields no name. After a station change and a new name, a
// fresh load sees the new station and the old names unchanged, with "r" at the end.
TEST(UserList, StationLivesInB1AndSurvivesNameChanges) {
  test::TempDir dir;
  const QString path = dir.file("userlist.xlsx");
  ASSERT_TRUE(
      write_first_worksheet(path, {{"admin", QString::fromUtf8("成都")}, {"admin"}, {}, {"w"}}));
  UserList list;
  ASSERT_TRUE(list.load(path));
  EXPECT_EQ(list.names(), QStringList({"admin", "admin", "w"}));
  EXPECT_EQ(list.first_name(), "admin");
  EXPECT_EQ(list.start_station(), QString::fromUtf8("成都"));
  ASSERT_TRUE(list.set_start_station(QString::fromUtf8("昆明")));
  list.note_typed_name("r");
  UserList reread;
  ASSERT_TRUE(reread.load(path));
  EXPECT_EQ(reread.start_station(), QString::fromUtf8("昆明"));
  EXPECT_EQ(reread.names(), QStringList({"admin", "admin", "w", "r"}));
}

// Cutting the workbook to half its size leaves it unreadable, so load fails and damaged() reports
// it.
TEST(UserList, AFileThatCannotBeReadIsNeverWritten) {
  test::TempDir dir;
  const QString path = dir.file("userlist.xlsx");
  ASSERT_TRUE(write_first_worksheet(path, {{"admin", QString::fromUtf8("成都")}, {"w"}}));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.resize(file.size() / 2));  // truncated
  file.close();
  // Snapshot of the damaged bytes, used later to show that neither note_typed_name nor the refused
  // set_start_station wrote anything to the file.
  const QByteArray damaged = test::file_bytes(path);

  UserList list;
  EXPECT_FALSE(list.load(path));
  EXPECT_TRUE(list.damaged());
  list.note_typed_name("tovu");
  EXPECT_FALSE(list.set_start_station(QString::fromUtf8("昆明")));
  EXPECT_EQ(test::file_bytes(path), damaged);
  // The notice is non-empty for "admin" and empty for "W" on this same damaged list.
  EXPECT_FALSE(user_list_notice(list, "admin").isEmpty());
  EXPECT_TRUE(user_list_notice(list, "W").isEmpty());
}

// A workbook written by another program with every element under a namespace prefix.
TEST(UserList, ReadsAWorksheetWhoseElementsHaveANamespacePrefix) {
  test::TempDir dir;
  const QString plain = dir.file("plain.xlsx");
  ASSERT_TRUE(write_first_worksheet(plain, {{"admin", QString::fromUtf8("成都")}, {"w"}}));
  // Rewrite each part with the prefix x: on the spreadsheet namespace.
  const QString prefixed = dir.file("userlist.xlsx");
  // Receives the libzip error code from either zip_open; the handles themselves are what the next
  // line checks.
  int code = 0;
  zip_t* in = zip_open(QFile::encodeName(plain).constData(), ZIP_RDONLY, &code);
  zip_t* out = zip_open(QFile::encodeName(prefixed).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_TRUE(in && out);
  // zip_source_buffer with freep 0 neither copies nor frees the buffer, and libzip reads it only
  // when zip_close writes the archive. keep therefore holds every entry's bytes until then.
  std::vector<QByteArray> keep;
  for (zip_int64_t i = 0; i < zip_get_num_entries(in, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(in, i, 0, &stat);
    QByteArray data(qsizetype(stat.size), '\0');
    zip_file_t* f = zip_fopen_index(in, i, 0);
    zip_fread(f, data.data(), stat.size);
    zip_fclose(f);
    // Only parts under xl/ are rewritten, and relationship parts are skipped. Top-level parts such
    // as [Content_Types].xml and _rels/ are copied unchanged.
    if (QByteArray(stat.name).startsWith("xl/") && !QByteArray(stat.name).contains("_rels")) {
      // The default namespace becomes the prefix x. Unprefixed element names would then fall
      // outside the spreadsheet namespace, which is why the loop below prefixes every element.
      data.replace("xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"",
                   "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"");
      QByteArray prefixed_data;
      // Inserts "x:" after each '<' that opens an element (not "<?" and not "</"), and after the
      // '/' of each "</". For example, "<row><c/></row>" becomes "<x:row><x:c/></x:row>". The '/'
      // in "c/>" is left alone because the byte before it is not '<'.
      for (qsizetype p = 0; p < data.size(); ++p) {
        prefixed_data += data[p];
        const bool opens =
            data[p] == '<' && p + 1 < data.size() && data[p + 1] != '?' && data[p + 1] != '/';
        const bool closes = data[p] == '/' && p > 0 && data[p - 1] == '<';
        if (opens || closes) prefixed_data += "x:";
      }
      data = prefixed_data;
    }
    keep.push_back(data);
    zip_source_t* source = zip_source_buffer(out, keep.back().constData(), keep.back().size(), 0);
    zip_file_add(out, stat.name, source, ZIP_FL_OVERWRITE);
  }
  ASSERT_EQ(zip_close(out), 0);
  // Closes the input archive without writing anything back to plain.xlsx.
  zip_discard(in);
  ASSERT_TRUE(test::file_bytes(prefixed).size() > 0);

  UserList list;
  ASSERT_TRUE(list.load(prefixed));
  EXPECT_EQ(list.names(), QStringList({"admin", "w"}));
  EXPECT_EQ(list.start_station(), QString::fromUtf8("成都"));
}

}  // namespace
}  // namespace vemo
