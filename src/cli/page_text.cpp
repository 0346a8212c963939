// Page text output.
#include "cli/page_text.h"

#include <algorithm>

namespace vemo::cli {
namespace {

// Columns a text takes in a terminal: CJK characters take two.
int display_width(const QString& text) {
  int width = 0;
  // The count is per UTF-16 code unit: a unit at U+1100 or above adds two columns, any other adds
  // one, so "车号A" is five columns wide.
  for (const QChar ch : text) width += ch.unicode() >= 0x1100 ? 2 : 1;
  return width;
}

QString csv_field(const QString& text) {
  // Only a comma, a double quote or a line break makes the field quoted; inner quotes are doubled,
  // so say "hi" becomes "say ""hi""" and plain text passes unchanged.
  if (!text.contains(',') && !text.contains('"') && !text.contains('\n') && !text.contains('\r')) {
    return text;
  }
  QString quoted = text;
  quoted.replace('"', QStringLiteral("\"\""));
  return '"' + quoted + '"';
}

QStringList page_row(const Sheet& sheet, int r, int column_count) {
  QStringList row;
  for (int c = 1; c <= column_count; ++c) {
    const CellPos pos{r, c};
    const auto merged = sheet.merged_area(pos);
    // A cell is covered when it lies in a merged area but is not the area's top-left cell: for an
    // area over rows 2–3 and columns 1–2, (2,1) keeps its text and the other three stay empty, so
    // every row still has column_count fields.
    const bool covered = merged && !(merged->top == r && merged->left == c);
    row << (covered ? QString() : sheet.display_text(pos));
  }
  return row;
}

}  // namespace

std::vector<QStringList> page_cells(const Sheet& sheet) {
  std::vector<QStringList> rows;
  const int row_count = sheet.used_rows();
  const int column_count = sheet.used_columns();
  // Rows and columns are numbered from 1, up to the used range's last row.
  for (int r = 1; r <= row_count; ++r) rows.push_back(page_row(sheet, r, column_count));
  return rows;
}

QByteArray page_csv(const Sheet& sheet) {
  QByteArray out;
  const int row_count = sheet.used_rows();
  const int column_count = sheet.used_columns();
  for (int r = 1; r <= row_count; ++r) {
    QStringList fields;
    for (const QString& text : page_row(sheet, r, column_count)) fields << csv_field(text);
    // Each row ends with a bare '\n', the last one too, and is converted to UTF-8 as soon as it is
    // made.
    out += (fields.join(',') + '\n').toUtf8();
  }
  return out;
}

QString cells_table(const std::vector<QStringList>& cells) {
  std::vector<int> widths;
  for (const QStringList& row : cells) {
    // Rows may differ in length, so the widths grow to the longest row; each column is as wide as
    // its widest text in any row.
    widths.resize(std::max(widths.size(), size_t(row.size())), 0);
    for (qsizetype c = 0; c < row.size(); ++c) {
      widths[size_t(c)] = std::max(widths[size_t(c)], display_width(row[c]));
    }
  }
  QString out;
  for (const QStringList& row : cells) {
    QString line;
    for (qsizetype c = 0; c < row.size(); ++c) {
      // A line break inside a cell becomes a space so that the cell stays on one table line; both
      // count as one column, so the padding is unchanged.
      const QString text = QString(row[c]).replace('\n', ' ');
      // Each field is padded to its column's width plus a gap of two: in a column six wide, "车号"
      // (four columns) is followed by four spaces.
      line += text + QString(widths[size_t(c)] - display_width(text) + 2, ' ');
    }
    while (line.endsWith(' ')) line.chop(1);
    out += line + '\n';
  }
  return out;
}

}  // namespace vemo::cli
