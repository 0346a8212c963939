// Minimal .xlsx reading and writing with libzip and pugixml: enough of the format for
// texts and numbers in the first worksheet, shared strings included.
#include "platform/workbook/workbook.h"

#include "platform/file/durable_file.h"
#include "platform/sheet/cell_address.h"
#include "platform/text/number_text.h"

#include <QFile>

#include <zip.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vemo {
namespace {

// Discards rather than closes: the reader only reads, so nothing is written back to the file.
struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

std::optional<QByteArray> read_entry(zip_t* archive, const char* name) {
  zip_stat_t stat;
  // An entry whose size libzip cannot give is treated like a missing one.
  if (zip_stat(archive, name, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return std::nullopt;
  // The cap is checked before a buffer of that size is allocated.
  if (stat.size > 64ull * 1024 * 1024) return std::nullopt;  // not a user list
  zip_file_t* file = zip_fopen(archive, name, 0);
  if (file == nullptr) return std::nullopt;
  QByteArray data(static_cast<qsizetype>(stat.size), '\0');
  const zip_int64_t got = zip_fread(file, data.data(), stat.size);
  zip_fclose(file);
  // A short read yields no data rather than a truncated part.
  if (got != static_cast<zip_int64_t>(stat.size)) return std::nullopt;
  return data;
}

// "B12" -> column index 1 (0-based); -1 when unreadable.
int column_of(const char* ref) {
  int column = 0;
  int letters = 0;
  // Only upper-case letters count. "B12": B gives 2, the loop stops at '1', result 1. "AA3": 1,
  // then 1*26+1 = 27, result 26. "12" and "ABCD5" give -1.
  for (; *ref >= 'A' && *ref <= 'Z'; ++ref, ++letters) column = column * 26 + (*ref - 'A' + 1);
  return letters == 0 || letters > 3 ? -1 : column - 1;
}

// Workbooks from other programs may write every element with a namespace prefix
// (<x:row>); the reader works on local names.
void strip_prefixes(pugi::xml_node node) {
  for (pugi::xml_node child : node.children()) {
    // Only elements are renamed, recursively; attributes keep their prefixes, which is why
    // relationship_id matches on the part after the colon.
    if (child.type() != pugi::node_element) continue;
    const char* name = child.name();
    if (const char* colon = std::strchr(name, ':')) child.set_name(colon + 1);
    strip_prefixes(child);
  }
}

bool load_xml(pugi::xml_document& doc, const QByteArray& data) {
  // A parse failure makes callers treat the part as absent.
  if (!doc.load_buffer(data.constData(), data.size())) return false;
  strip_prefixes(doc);
  return true;
}

// The relationship id of a <sheet>, whatever prefix its namespace was given.
const char* relationship_id(const pugi::xml_node& sheet) {
  for (const pugi::xml_attribute& attribute : sheet.attributes()) {
    const char* colon = std::strchr(attribute.name(), ':');
    // Only a prefixed name such as r:id matches; an unprefixed id attribute has no colon and is
    // skipped.
    if (colon && std::strcmp(colon + 1, "id") == 0) return attribute.value();
  }
  return "";
}

QString text_of(const pugi::xml_node& node) {
  // <si> and <is> hold either <t> or rich-text runs <r><t>.
  QString text;
  // The descendant search collects every <t> in document order, so rich-text runs are joined into
  // one text.
  for (const pugi::xpath_node& t : node.select_nodes(".//t")) {
    text += QString::fromUtf8(t.node().child_value());
  }
  return text;
}

// The first worksheet's part name, found through the workbook's relationships.
QString first_sheet_part(zip_t* archive) {
  const auto workbook = read_entry(archive, "xl/workbook.xml");
  const auto rels = read_entry(archive, "xl/_rels/workbook.xml.rels");
  if (workbook && rels) {
    pugi::xml_document wb;
    pugi::xml_document rel;
    if (load_xml(wb, *workbook) && load_xml(rel, *rels)) {
      // Only the first <sheet> element is used; its id is looked up among the workbook's
      // relationships.
      const pugi::xml_node sheet = wb.child("workbook").child("sheets").child("sheet");
      const char* id = relationship_id(sheet);
      for (const pugi::xml_node& r : rel.child("Relationships").children("Relationship")) {
        if (qstrcmp(r.attribute("Id").value(), id) != 0) continue;
        QString target = QString::fromUtf8(r.attribute("Target").value());
        // Targets resolve against xl/: "/xl/worksheets/a.xml" gives "xl/worksheets/a.xml", and
        // "worksheets/a.xml" gives the same.
        if (target.startsWith('/')) return target.mid(1);
        return QStringLiteral("xl/") + target;
      }
    }
  }
  // Used when either part is missing or unreadable, or no relationship matches the id.
  return QStringLiteral("xl/worksheets/sheet1.xml");
}

// Escapes &, <, > and the double quote, which covers text inside <t>.
QString xml_escape(const QString& text) { return text.toHtmlEscaped(); }

bool add_entry(zip_t* archive, const char* name, const QByteArray& data) {
  // libzip reads the buffer at zip_close time, so it must own a copy.
  void* copy = std::malloc(static_cast<size_t>(data.size()));
  if (copy == nullptr) return false;
  std::memcpy(copy, data.constData(), static_cast<size_t>(data.size()));
  zip_source_t* source =
      zip_source_buffer(archive, copy, static_cast<zip_uint64_t>(data.size()), 1);
  if (source == nullptr) {
    std::free(copy);
    return false;
  }
  // The source owns the copy (freep = 1): the archive frees it, or zip_source_free below.
  // NOLINTNEXTLINE(clang-analyzer-unix.Malloc)
  if (zip_file_add(archive, name, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
    // zip_file_add failed, so the source and its copy are still this function's to free.
    zip_source_free(source);
    return false;
  }
  return true;
}

void set_error(QString* error, const QString& text) {
  // The error text is optional: a null pointer means the caller wants only the result.
  if (error != nullptr) *error = text;
}

}  // namespace

std::optional<SheetRows> read_first_worksheet(const QString& path, QString* error) {
  int code = 0;
  ZipPtr archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
  if (!archive) {
    set_error(error, QStringLiteral("not a readable workbook: ") + path);
    return std::nullopt;
  }
  QStringList shared;
  // A workbook without shared strings, or with an unreadable table, leaves the list empty, and
  // every "s" cell then reads as empty.
  if (const auto strings = read_entry(archive.get(), "xl/sharedStrings.xml")) {
    pugi::xml_document doc;
    if (load_xml(doc, *strings)) {
      for (const pugi::xml_node& si : doc.child("sst").children("si")) shared << text_of(si);
    }
  }
  const auto sheet_xml = read_entry(archive.get(), first_sheet_part(archive.get()).toUtf8());
  pugi::xml_document doc;
  // A missing or unreadable first worksheet fails the whole read, unlike missing shared strings.
  if (!sheet_xml || !load_xml(doc, *sheet_xml)) {
    set_error(error, QStringLiteral("no readable first worksheet in ") + path);
    return std::nullopt;
  }
  SheetRows rows;
  for (const pugi::xml_node& row : doc.child("worksheet").child("sheetData").children("row")) {
    // A row without r takes the next number after the rows held so far: after a row r="10" the
    // vector has 10 entries, so it becomes row 11.
    const int number = row.attribute("r").as_int(static_cast<int>(rows.size()) + 1);
    // Rows numbered outside 1..1,000,000 are skipped, which bounds the resize below.
    if (number < 1 || number > 1'000'000) continue;
    // Resizing pads gaps with empty rows; a row number seen again reuses its entry and overwrites
    // the cells it names.
    if (static_cast<int>(rows.size()) < number) rows.resize(number);
    QStringList& cells = rows[number - 1];
    int next_column = 0;
    for (const pugi::xml_node& c : row.children("c")) {
      // A cell without r follows the previous cell: after B5, an unnumbered cell lands in column
      // index 2, C.
      int column = c.attribute("r") ? column_of(c.attribute("r").value()) : next_column;
      // column_of accepts up to ZZZ, index 18277; cells past index 16383 are dropped and do not
      // move next_column.
      if (column < 0 || column > 16383) continue;
      next_column = column + 1;
      const QString type = QString::fromUtf8(c.attribute("t").value());
      QString value;
      if (type == QLatin1String("s")) {
        const int index = QString::fromUtf8(c.child_value("v")).toInt();
        // An index outside the shared list gives an empty cell.
        value = index >= 0 && index < shared.size() ? shared[index] : QString();
      } else if (type == QLatin1String("inlineStr")) {
        value = text_of(c.child("is"));
      } else {
        value = QString::fromUtf8(c.child_value("v"));
        // Only untyped or "n" cells are normalised: "12.50" becomes "12.5". Text that fails the
        // number rule, such as "1E3", stays as stored, as do "str", "b" and "e" values.
        if (type.isEmpty() || type == QLatin1String("n")) {
          if (const auto number_value = parse_number_text(value))
            value = number_text(*number_value);
        }
      }
      while (cells.size() <= column) cells << QString();
      cells[column] = value;
    }
  }
  return rows;
}

bool write_first_worksheet(const QString& path, const SheetRows& rows, QString* error) {
  QString sheet = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
  // Every row gets a <row> element, empty ones included, numbered from 1 by its position.
  for (size_t r = 0; r < rows.size(); ++r) {
    const QString number = QString::number(r + 1);
    sheet += QStringLiteral("<row r=\"") + number + QStringLiteral("\">");
    for (int c = 0; c < rows[r].size(); ++c) {
      // Empty cells are left out; the reader pads them back as empty texts.
      if (rows[r][c].isEmpty()) continue;
      // Every cell is written as an inline string, numbers included, so the file holds each value
      // exactly as its text.
      sheet += QStringLiteral("<c r=\"") + column_name(c + 1) + number +
               QStringLiteral("\" t=\"inlineStr\"><is><t xml:space=\"preserve\">") +
               xml_escape(rows[r][c]) + QStringLiteral("</t></is></c>");
    }
    sheet += QStringLiteral("</row>");
  }
  sheet += QStringLiteral("</sheetData></worksheet>");

  // The four fixed parts link the package root to xl/workbook.xml and its sheet rId1 to
  // xl/worksheets/sheet1.xml, the path first_sheet_part then resolves.
  const QByteArray content_types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
      "</Types>";
  const QByteArray root_rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"xl/workbook.xml\"/></Relationships>";
  const QByteArray workbook =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  const QByteArray workbook_rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
      "Target=\"worksheets/sheet1.xml\"/></Relationships>";

  const QString temp_path = temp_path_for(path);
  // A leftover temporary at that path is removed before the new archive is created there.
  QFile::remove(temp_path);
  int code = 0;
  zip_t* archive =
      zip_open(QFile::encodeName(temp_path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (archive == nullptr) {
    set_error(error, QStringLiteral("cannot create ") + temp_path);
    return false;
  }
  // The && chain stops at the first entry that cannot be added.
  const bool added = add_entry(archive, "[Content_Types].xml", content_types) &&
                     add_entry(archive, "_rels/.rels", root_rels) &&
                     add_entry(archive, "xl/workbook.xml", workbook) &&
                     add_entry(archive, "xl/_rels/workbook.xml.rels", workbook_rels) &&
                     add_entry(archive, "xl/worksheets/sheet1.xml", sheet.toUtf8());
  // libzip writes the archive only at zip_close, so write errors show up there.
  if (!added || zip_close(archive) != 0) {
    zip_discard(archive);  // a failed zip_close leaves the archive to be freed
    QFile::remove(temp_path);
    set_error(error, QStringLiteral("cannot write ") + path);
    return false;
  }
  // A kill leaves the old or the new list, never a half-written one.
  QString why;
  // The archive is complete on disk before it replaces the target; on failure the temporary copy
  // is removed and the reason is passed on.
  if (!replace_file(temp_path, path, &why)) {
    QFile::remove(temp_path);
    set_error(error, QStringLiteral("cannot replace ") + path + QStringLiteral(": ") + why);
    return false;
  }
  return true;
}

}  // namespace vemo
