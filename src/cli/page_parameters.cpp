// Parameter cells of a page.
#include "cli/page_parameters.h"

#include "data/connections.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_text.h"
#include "platform/sheet/sheet.h"
#include "platform/text/dates.h"
#include "sheet/choice_list.h"

#include <QDate>

namespace vemo::cli {
namespace {

// A full-width colon, which labels may end with in addition to the ASCII one.
const QString kColon = QStringLiteral("：");
const QString kDateChoice = QStringLiteral("date");

// Trims, then chops trailing colons of either width repeatedly, so "日期：:" becomes "日期".
QString without_colon(QString text) {
  text = text.trimmed();
  while (text.endsWith(kColon) || text.endsWith(':')) text.chop(1);
  return text;
}

// The label printed left of a cell on the page: the nearest text in the same row.
QString label_left_of(const Sheet& page, const QString& cell) {
  const auto area = parse_area_address(cell);
  if (!area) return cell;
  for (int c = area->left - 1; c >= 1; --c) {
    const QString text = page.display_text({area->top, c});
    if (!text.isEmpty()) return without_colon(text);
  }
  return cell;
}

// A date that exists, written year-month-day.
std::optional<QDate> parse_date(const QString& text) {
  // A day, or a day with its time (2026-12-01 00:00:00), which the engine reads as that day.
  const auto iso = iso_date_text(text);
  if (!iso) return std::nullopt;
  return QDate::fromString(iso->left(10), Qt::ISODate);
}

// A choice shows at most four options, then an ellipsis. For example, six choices a to f give
// label(a|b|c|d|…).
QString kind_text(const PageParameter& p) {
  switch (p.kind) {
    case PageParameter::Kind::Date:
      return p.label + QStringLiteral("(年-月-日)");
    case PageParameter::Kind::Choice: {
      QStringList shown = p.choices.mid(0, 4);
      if (p.choices.size() > 4) shown << QStringLiteral("…");
      return p.label + '(' + shown.join('|') + ')';
    }
    case PageParameter::Kind::Text:
      break;
  }
  return p.label;
}

}  // namespace

// A blank ysthdz gives no parameters. Otherwise each '*'-separated cell takes its label from the
// sheet, and a popup row whose exceldz matches can override it. That row's first item is the
// label; a single remaining item "date" makes a date parameter, and other remaining items become
// choices cut after their first '.'.
std::vector<PageParameter> page_parameters(Session& session, const CatalogRow& catalog,
                                           const Sheet& page) {
  std::vector<PageParameter> parameters;
  if (catalog.ysthdz.trimmed().isEmpty()) return parameters;
  auto lists = open_table(session, session.main_conn, popup_table(catalog.bbm));
  for (const QString& cell : catalog.ysthdz.split('*')) {
    PageParameter p;
    p.cell = cell.trimmed().toUpper();
    p.label = label_left_of(page, p.cell);
    if (lists->IsOpen()) {
      // Rewinds before each Find so every cell is searched from the first row.
      lists->MoveFirst();
      if (lists->Find(QStringLiteral("exceldz =") + sql_quote(p.cell))) {
        const QStringList items = split_list_text(lists->Text(QStringLiteral("popnr")));
        if (!items.isEmpty()) p.label = without_colon(items.first());
        const QStringList choices = items.mid(1);
        if (choices.size() == 1 && choices.first().compare(kDateChoice, Qt::CaseInsensitive) == 0) {
          p.kind = PageParameter::Kind::Date;
        } else if (!choices.isEmpty()) {
          p.kind = PageParameter::Kind::Choice;
          // Each choice keeps the text after its first '.', so "1.发站" becomes "发站". An item
          // without '.' gives index -1 plus 1, which is 0, so it is kept whole.
          for (const QString& item : choices) p.choices << item.mid(item.indexOf('.') + 1);
        }
      }
    }
    parameters.push_back(p);
  }
  return parameters;
}

QString parameter_format(const std::vector<PageParameter>& parameters) {
  QStringList parts;
  for (const PageParameter& p : parameters) parts << kind_text(p);
  return parts.join('*');
}

// The first date gets 2026-12-01 and every later date 2026-12-31, which satisfies the rule in
// check_parameters that no later date comes before the first.
QString parameter_example(const std::vector<PageParameter>& parameters) {
  QStringList parts;
  int dates = 0;
  for (const PageParameter& p : parameters) {
    switch (p.kind) {
      case PageParameter::Kind::Date:
        parts << (dates++ == 0 ? QStringLiteral("2026-12-01") : QStringLiteral("2026-12-31"));
        break;
      case PageParameter::Kind::Choice:
        parts << p.choices.first();
        break;
      case PageParameter::Kind::Text:
        parts << '<' + p.label + '>';
        break;
    }
  }
  return parts.join('*');
}

// The number of parts must match exactly, and no part may be blank. Only date parameters are
// checked for content, and choices are not compared with their list. Every later date is compared
// with the first, so "2026-12-31*2026-12-01" is rejected.
std::optional<QString> check_parameters(const std::vector<PageParameter>& parameters,
                                        const QString& text) {
  const QStringList parts = text.split('*');
  if (parts.size() != static_cast<qsizetype>(parameters.size())) {
    return QStringLiteral("参数个数不对：需要 %1 个（用 * 隔开），给出了 %2 个")
        .arg(parameters.size())
        .arg(parts.size());
  }
  std::optional<QDate> start;
  for (size_t i = 0; i < parameters.size(); ++i) {
    const PageParameter& p = parameters[i];
    const QString part = parts[static_cast<qsizetype>(i)].trimmed();
    if (part.isEmpty()) return QStringLiteral("第 %1 个参数（%2）是空的").arg(i + 1).arg(p.label);
    if (p.kind != PageParameter::Kind::Date) continue;
    const auto date = parse_date(part);
    if (!date) {
      return QStringLiteral("第 %1 个参数（%2）不是有效日期：%3（格式 年-月-日，例如 2026-12-01）")
          .arg(i + 1)
          .arg(p.label, part);
    }
    // The first date of a page is where its range starts, the second where it ends.
    if (!start) {
      start = date;
    } else if (*date < *start) {
      return QStringLiteral("起始日期 %1 晚于终止日期 %2")
          .arg(start->toString(Qt::ISODate), date->toString(Qt::ISODate));
    }
  }
  return std::nullopt;
}

// A flag of "A", in either case, marks a report page; anything else is treated as a document.
bool is_report_page(const CatalogRow& catalog) {
  return catalog.flag.compare(QStringLiteral("A"), Qt::CaseInsensitive) == 0;
}

}  // namespace vemo::cli
