// What a page asks for: its parameter cells (the catalog's key cells), what each takes and
// an example, and the check of a parameter text against them.
#pragma once

#include "pages/catalog.h"
#include "session/session.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vemo {
class Sheet;
}

namespace vemo::cli {

struct PageParameter {
  enum class Kind { Date, Choice, Text };
  QString cell;
  QString label;  // "起始日期", "车号（含全部）", "运单号"
  Kind kind = Kind::Text;
  QStringList choices;  // Choice: the list's items, without their numbers
};

// The parameter cells of a page, read from its catalog row, choice lists and template
// (loaded into `page`, for the labels of cells without a list).
std::vector<PageParameter> page_parameters(Session& session, const CatalogRow& catalog,
                                           const Sheet& page);

// "起始日期(年-月-日)*终止日期(年-月-日)*发站(全部|成都|…)" and "2026-12-01*2026-12-31*全部".
QString parameter_format(const std::vector<PageParameter>& parameters);
QString parameter_example(const std::vector<PageParameter>& parameters);

// Nothing when the text suits the parameters; otherwise the Chinese reason.
std::optional<QString> check_parameters(const std::vector<PageParameter>& parameters,
                                        const QString& text);

// A report page (opened with its layout fitted) or a document page.
bool is_report_page(const CatalogRow& catalog);

}  // namespace vemo::cli
