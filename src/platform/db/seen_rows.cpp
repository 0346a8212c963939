// Change counts of the rows pages showed.
#include "platform/db/seen_rows.h"

namespace vemo {

// Starts recording for page and drops that page's earlier row list. Counts stay, since other pages
// may have shown the same rows.
void SeenRows::begin_page(const QString& page) {
  page_ = page;
  pages_[page].clear();
}

void SeenRows::read(const QString& table, qint64 row, qint64 changes) {
  // Reads are ignored until begin_page names a page. A repeated read of a row overwrites its count
  // but appends the row again, so shown_rows may list it twice.
  if (page_.isEmpty()) return;
  const QString key = key_of(table);
  counts_[key].insert(row, changes);
  pages_[page_].emplace_back(key, row);
}

std::optional<qint64> SeenRows::expected(const QString& table, qint64 row) const {
  const auto rows = counts_.constFind(key_of(table));
  if (rows == counts_.constEnd()) return std::nullopt;
  const auto count = rows->constFind(row);
  if (count == rows->constEnd()) return std::nullopt;
  return *count;
}

void SeenRows::wrote(const QString& table, qint64 row, qint64 changes) {
  const auto rows = counts_.find(key_of(table));
  // Only rows already read are updated; a write never starts tracking a row.
  if (rows != counts_.end() && rows->contains(row)) rows->insert(row, changes);
}

void SeenRows::removed(const QString& table, qint64 row) {
  const auto rows = counts_.find(key_of(table));
  if (rows != counts_.end()) rows->remove(row);
}

std::vector<qint64> SeenRows::shown_rows(const QString& page, const QString& table) const {
  std::vector<qint64> shown;
  const QString key = key_of(table);
  const auto rows = counts_.constFind(key);
  if (rows == counts_.constEnd()) return shown;
  // Rows whose count was removed after the page showed them are skipped.
  for (const auto& [from, row] : pages_.value(page)) {
    if (from == key && rows->contains(row)) shown.push_back(row);
  }
  return shown;
}

}  // namespace vemo
