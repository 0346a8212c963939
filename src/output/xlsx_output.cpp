// A sheet as an .xlsx workbook through libxlsxwriter.
#include "output/xlsx_output.h"

#include "output/output_file.h"
#include "platform/file/durable_file.h"
#include "platform/file/system_error.h"
#include "platform/sheet/number_format.h"
#include "platform/sheet/sheet.h"
#include "platform/text/log.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTime>

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <optional>
#include <set>

namespace vemo {
namespace {

// libxlsxwriter's limits on sheet names.
constexpr int kMaxSheetName = 31;

// "#RRGGBB" is read as hex after the '#', so "#FF0000" gives 0xFF0000. Text without a leading '#'
// or with non-hex digits gives the fallback.
lxw_color_t xlsx_color(const QString& color, lxw_color_t fallback) {
  bool ok = false;
  const uint rgb = color.mid(1).toUInt(&ok, 16);
  return color.startsWith('#') && ok ? lxw_color_t(rgb) : fallback;
}

uint8_t xlsx_border(const Border& border) {
  if (!border.visible()) return LXW_BORDER_NONE;
  // Line styles 2, 3 and 4 decide the border whatever its weight. Any other style falls through to
  // the weight: up to 1 hair, 3 medium, 4 or more thick, 2 thin.
  switch (border.line_style) {
    case 2:
      return LXW_BORDER_DASHED;
    case 3:
      return LXW_BORDER_DOTTED;
    case 4:
      return LXW_BORDER_DOUBLE;
    default:
      break;
  }
  if (border.weight <= 1) return LXW_BORDER_HAIR;
  if (border.weight == 3) return LXW_BORDER_MEDIUM;
  if (border.weight >= 4) return LXW_BORDER_THICK;
  return LXW_BORDER_THIN;
}

uint8_t xlsx_halign(HAlign align) {
  switch (align) {
    case HAlign::Left:
      return LXW_ALIGN_LEFT;
    case HAlign::Center:
      return LXW_ALIGN_CENTER;
    case HAlign::Right:
      return LXW_ALIGN_RIGHT;
    case HAlign::General:
      break;
  }
  // General sets no horizontal alignment, which leaves the spreadsheet's own default in place.
  return LXW_ALIGN_NONE;
}

uint8_t xlsx_valign(VAlign align) {
  switch (align) {
    case VAlign::Top:
      return LXW_ALIGN_VERTICAL_TOP;
    case VAlign::Center:
      return LXW_ALIGN_VERTICAL_CENTER;
    case VAlign::Bottom:
      break;
  }
  // Bottom, and any value not listed above, gives bottom alignment.
  return LXW_ALIGN_VERTICAL_BOTTOM;
}

// Cell formats become workbook formats, one for each distinct look.
class FormatCache {
 public:
  explicit FormatCache(lxw_workbook* workbook) : workbook_(workbook) {}

  // Formats are cached by key for this cache's workbook, which creates them and keeps them. Equal
  // keys share one format.
  lxw_format* get(const CellFormat& format) {
    const QString key = key_of(format);
    if (lxw_format* known = formats_.value(key)) return known;
    lxw_format* made = workbook_add_format(workbook_);
    const QByteArray family = format.font.family.toUtf8();
    format_set_font_name(made, family.constData());
    // A size of 0 or less keeps the library's default size.
    if (format.font.size > 0) format_set_font_size(made, format.font.size);
    if (format.font.bold) format_set_bold(made);
    if (format.font.italic) format_set_italic(made);
    format_set_font_color(made, xlsx_color(format.font.color, LXW_COLOR_BLACK));
    if (const uint8_t h = xlsx_halign(format.halign); h != LXW_ALIGN_NONE)
      format_set_align(made, h);
    format_set_align(made, xlsx_valign(format.valign));
    if (format.wrap) format_set_text_wrap(made);
    // A background is set only when one is named. A colour that does not read falls back to white.
    if (!format.background.isEmpty()) {
      format_set_pattern(made, LXW_PATTERN_SOLID);
      format_set_bg_color(made, xlsx_color(format.background, LXW_COLOR_WHITE));
    }
    const Border& left = format.border(BorderEdge::Left);
    const Border& top = format.border(BorderEdge::Top);
    const Border& right = format.border(BorderEdge::Right);
    const Border& bottom = format.border(BorderEdge::Bottom);
    format_set_left(made, xlsx_border(left));
    format_set_top(made, xlsx_border(top));
    format_set_right(made, xlsx_border(right));
    format_set_bottom(made, xlsx_border(bottom));
    // Colours are set only on visible edges.
    if (left.visible()) format_set_left_color(made, xlsx_color(left.color, LXW_COLOR_BLACK));
    if (top.visible()) format_set_top_color(made, xlsx_color(top.color, LXW_COLOR_BLACK));
    if (right.visible()) format_set_right_color(made, xlsx_color(right.color, LXW_COLOR_BLACK));
    if (bottom.visible()) format_set_bottom_color(made, xlsx_color(bottom.color, LXW_COLOR_BLACK));
    if (!format.number_format.isEmpty()) {
      const QByteArray number = format.number_format.toUtf8();
      format_set_num_format(made, number.constData());
    }
    formats_.insert(key, made);
    return made;
  }

 private:
  // The key joins every field that get writes, including all borders, visible or not. Two cells
  // differing in any of these get separate formats.
  static QString key_of(const CellFormat& f) {
    QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                      .arg(f.font.family)
                      .arg(f.font.size)
                      .arg(f.font.bold)
                      .arg(f.font.italic)
                      .arg(f.font.color)
                      .arg(int(f.halign))
                      .arg(int(f.valign))
                      .arg(f.wrap)
                      .arg(f.background);
    for (const Border& b : f.borders)
      key += QStringLiteral("|%1,%2,%3").arg(b.color).arg(b.weight).arg(b.line_style);
    return key + '|' + f.number_format;
  }

  lxw_workbook* workbook_;
  QHash<QString, lxw_format*> formats_;
};

// A date cell holds the text YYYY-MM-DD (with a time of day: YYYY-MM-DD HH:MM:SS); the
// workbook stores it as a date. Nothing for any other text.
std::optional<lxw_datetime> cell_date(const CellValue& value) {
  // Numbers and empty cells are never dates.
  if (value.is_number() || value.is_empty()) return std::nullopt;
  static const QRegularExpression kDate(
      QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?: (\\d{2}):(\\d{2}):(\\d{2}))?$"));
  const QString text = value.to_text();
  const QRegularExpressionMatch m = kDate.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // The pattern accepts impossible days such as 2023-02-30. QDate rejects them here, and the cell
  // is then written as text.
  if (!day.isValid()) return std::nullopt;
  lxw_datetime at{};
  at.year = day.year();
  at.month = day.month();
  at.day = day.day();
  if (!m.captured(4).isEmpty()) {
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // Times out of range, such as 24:00:00, make the whole value text.
    if (!time.isValid()) return std::nullopt;
    at.hour = time.hour();
    at.min = time.minute();
    at.sec = time.second();
  }
  return at;
}

// The number format a date is shown in when the cell names none of its own.
CellFormat as_date(CellFormat format, const lxw_datetime& at) {
  // The date format is applied only when the cell's own format is general. A time of 00:00:00
  // leaves all three fields zero, so it gets the date-only format.
  if (is_general_format(format.number_format))
    format.number_format = at.hour || at.min || at.sec ? QStringLiteral("yyyy-mm-dd hh:mm:ss")
                                                       : QStringLiteral("yyyy-mm-dd");
  return format;
}

void write_value(lxw_worksheet* ws, int row, int col, const CellValue& value,
                 const CellFormat& cell_format, FormatCache& formats) {
  // The sheet counts rows and columns from 1, the library from 0.
  const auto r = static_cast<lxw_row_t>(row - 1);
  const auto c = static_cast<lxw_col_t>(col - 1);
  lxw_format* format = formats.get(cell_format);
  if (value.is_number()) {
    // As the cell shows it: a total does not carry the noise of its binary sum.
    worksheet_write_number(ws, r, c, shown_number(value.as_number(), cell_format.number_format),
                           format);
  } else if (value.is_empty()) {
    worksheet_write_blank(ws, r, c, format);
  } else if (const auto date = cell_format.is_text_format() ? std::nullopt : cell_date(value)) {
    lxw_datetime at = *date;
    worksheet_write_datetime(ws, r, c, &at, formats.get(as_date(cell_format, at)));
  } else {
    const QByteArray text = value.to_text().toUtf8();
    worksheet_write_string(ws, r, c, text.constData(), format);
  }
}

QString sheet_name(const Sheet& sheet) {
  QString name = sheet.name();
  // Each of these characters becomes '_', and the name is then cut to 31 characters. An empty
  // result becomes "Sheet1".
  for (const QChar bad : QStringLiteral("[]:*?/\\")) name.replace(bad, '_');
  name = name.left(kMaxSheetName);
  return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

void write_sheet(lxw_workbook* workbook, const Sheet& sheet, const PrintLayout& layout,
                 const PrintOptions& options) {
  const QByteArray name = sheet_name(sheet).toUtf8();
  lxw_worksheet* ws = workbook_add_worksheet(workbook, name.constData());
  // One cache per sheet, so formats are shared only within it.
  FormatCache formats(workbook);
  const CellArea& area = layout.area;
  for (int c = area.left; c <= area.right; ++c)
    worksheet_set_column_pixels(ws, lxw_col_t(c - 1), lxw_col_t(c - 1),
                                uint32_t(sheet.column_width(c)), nullptr);
  for (int r = area.top; r <= area.bottom; ++r)
    worksheet_set_row_pixels(ws, lxw_row_t(r - 1), uint32_t(sheet.row_height(r)), nullptr);

  // Merged areas first; then every cell with its own format, so that each edge of a merged
  // area keeps the border of the cell on that edge.
  for (const CellArea& merged : sheet.merged_areas()) {
    // Merged areas outside the printed area are skipped. Each one is written with an empty string
    // and the format of its top-left cell.
    if (!area.intersects(merged)) continue;
    worksheet_merge_range(ws, lxw_row_t(merged.top - 1), lxw_col_t(merged.left - 1),
                          lxw_row_t(merged.bottom - 1), lxw_col_t(merged.right - 1), "",
                          formats.get(sheet.format(merged.first())));
  }
  for (int r = area.top; r <= area.bottom; ++r) {
    for (int c = area.left; c <= area.right; ++c) {
      const CellFormat& format = sheet.format({r, c});
      const CellValue value = sheet.value({r, c});
      // Cells with no value and the default format are left out entirely.
      if (value.is_empty() && format == CellFormat{}) continue;
      const std::optional<CellArea> merged = sheet.merged_area({r, c});
      const bool covered = merged && merged->first() != CellPos{r, c};
      // Covered cells of a merged area are written blank but with their own format, which keeps
      // the borders on their edges.
      write_value(ws, r, c, covered ? CellValue{} : value, format, formats);
    }
  }

  worksheet_set_paper(ws, 9);  // A4
  if (layout.page.orientation() == QPageLayout::Landscape) worksheet_set_landscape(ws);
  const double inch = kPageMarginMm / 25.4;
  worksheet_set_margins(ws, inch, inch, inch, inch);
  // The sheet is fitted to one page wide, with 0 leaving the number of pages tall free.
  worksheet_fit_to_pages(ws, 1, 0);
  // The heading rows repeat only when first is positive and last is not before it, converted to
  // 0-based rows.
  if (options.heading_first > 0 && options.heading_last >= options.heading_first)
    worksheet_repeat_rows(ws, lxw_row_t(options.heading_first - 1),
                          lxw_row_t(options.heading_last - 1));
  // &C centres the footer, and &P and &N are the spreadsheet's page and page-count fields.
  if (layout.page_numbers) worksheet_set_footer(ws, "&C第 &P 页 共 &N 页");
}

}  // namespace

bool write_print_xlsx(const Sheet& sheet, const PrintLayout& layout, const PrintOptions& options,
                      const QString& path, QString* error) {
  // libxlsxwriter writes a file by name (created with the usual mode): a scratch file beside
  // the target, renamed over it, or copied into a stream.
  const QString temporary = scratch_path_for(path);
  // If the workbook cannot be started, any scratch file is removed and false is returned with a
  // message.
  lxw_workbook* workbook = workbook_new(QFile::encodeName(temporary).constData());
  if (workbook == nullptr) {
    QFile::remove(temporary);
    if (error) *error = QStringLiteral("无法建立工作簿");
    log_skip(QStringLiteral("xlsx"), path, QStringLiteral("workbook_new failed"));
    return false;
  }
  write_sheet(workbook, sheet, layout, options);
  if (const lxw_error closed = workbook_close(workbook); closed != LXW_NO_ERROR) {
    // The library's own texts are English; a file it could not create has errno set.
    const int error_number = errno;
    QFile::remove(temporary);
    if (error)
      *error = closed == LXW_ERROR_CREATING_XLSX_FILE
                   ? file_failure(QStringLiteral("无法建立"), temporary, error_number)
                   : QStringLiteral("无法写入工作簿（错误 %1）").arg(int(closed));
    log_skip(QStringLiteral("xlsx"), path, QString::fromUtf8(lxw_strerror(closed)));
    return false;
  }
  // The scratch file takes the target's place, and the result of that replacement is returned.
  return replace_output_file(temporary, path, error);
}

}  // namespace vemo
