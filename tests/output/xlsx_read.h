// Reading an .xlsx back in the output tests: its parts, its cells and their number formats.
#pragma once

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <zip.h>
#include <pugixml.hpp>

namespace vemo::test {

// One entry of the workbook (a zip) as bytes; empty when it is missing.
inline QByteArray zip_entry(const QString& path, const char* name) {
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (archive == nullptr) return {};
  QByteArray bytes;
  zip_stat_t stat;
  if (zip_stat(archive, name, 0, &stat) == 0) {
    if (zip_file_t* entry = zip_fopen(archive, name, 0)) {
      bytes.resize(qsizetype(stat.size));
      bytes.resize(qsizetype(zip_fread(entry, bytes.data(), stat.size)));
      zip_fclose(entry);
    }
  }
  zip_close(archive);
  return bytes;
}

struct XlsxCell {
  QString value;  // the shared string for text cells, the stored text of <v> otherwise
  bool number = false;
  QString number_format;  // the format code of the cell's style, "" for General
};

// The cells of the first worksheet by address ("B5").
inline QHash<QString, XlsxCell> xlsx_cells(const QString& path) {
  pugi::xml_document sheet, strings, styles;
  const QByteArray sheet_xml = zip_entry(path, "xl/worksheets/sheet1.xml");
  const QByteArray strings_xml = zip_entry(path, "xl/sharedStrings.xml");
  const QByteArray styles_xml = zip_entry(path, "xl/styles.xml");
  sheet.load_buffer(sheet_xml.data(), std::size_t(sheet_xml.size()));
  strings.load_buffer(strings_xml.data(), std::size_t(strings_xml.size()));
  styles.load_buffer(styles_xml.data(), std::size_t(styles_xml.size()));
  QStringList shared;
  for (pugi::xml_node si : strings.child("sst").children("si"))
    shared << QString::fromUtf8(si.child("t").text().get());
  const pugi::xml_node style_root = styles.child("styleSheet");
  QHash<int, QString> codes{{2, "0.00"}, {4, "#,##0.00"}, {14, "yyyy-mm-dd"}};
  for (pugi::xml_node f : style_root.child("numFmts").children("numFmt"))
    codes.insert(f.attribute("numFmtId").as_int(),
                 QString::fromUtf8(f.attribute("formatCode").value()));
  QList<int> style_formats;
  for (pugi::xml_node xf : style_root.child("cellXfs").children("xf"))
    style_formats << xf.attribute("numFmtId").as_int();
  QHash<QString, XlsxCell> cells;
  for (pugi::xml_node row : sheet.child("worksheet").child("sheetData").children("row")) {
    for (pugi::xml_node c : row.children("c")) {
      XlsxCell cell;
      const QString text = QString::fromUtf8(c.child("v").text().get());
      const std::string type = c.attribute("t").value();
      cell.number = type.empty() || type == "n";
      cell.value = type == "s" ? shared.value(text.toInt()) : text;
      if (type == "inlineStr")
        cell.value = QString::fromUtf8(c.child("is").child("t").text().get());
      cell.number_format = codes.value(style_formats.value(c.attribute("s").as_int()));
      cells.insert(QString::fromUtf8(c.attribute("r").value()), cell);
    }
  }
  return cells;
}

}  // namespace vemo::test
