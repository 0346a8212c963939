// A filled page's used range as text: CSV, or an aligned table for the terminal.
#pragma once

#include "platform/sheet/sheet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace vemo::cli {

// The shown text of every cell of the used range, row by row; the cells covered by a merged
// area other than its first stay empty.
std::vector<QStringList> page_cells(const Sheet& sheet);

// The page as CSV in UTF-8, made line by line: a report of a quarter has hundreds of thousands
// of lines, and a grid of their texts, then the CSV text, then its bytes would each hold them.
QByteArray page_csv(const Sheet& sheet);
QString cells_table(const std::vector<QStringList>& cells);

}  // namespace vemo::cli
