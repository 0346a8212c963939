// The change counts of the rows a document page showed, so that a later write of one of
// them can tell whether another program changed or deleted it in between.
#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vemo {

class SeenRows {
 public:
  // Rows read while a page is being filled are the page's: entered with their count, and
  // listed as what that page shows (its earlier list is dropped).
  void begin_page(const QString& page);
  void end_page() { page_.clear(); }
  bool reading_page() const { return !page_.isEmpty(); }

  void read(const QString& table, qint64 row, qint64 changes);
  // The count a write of the row must find; none when no page showed it.
  std::optional<qint64> expected(const QString& table, qint64 row) const;
  // This program's own write: the row now stands at `changes`.
  void wrote(const QString& table, qint64 row, qint64 changes);
  void removed(const QString& table, qint64 row);
  // Whether the page's last fill showed stored rows.
  bool showed_rows(const QString& page) const { return !pages_.value(page).empty(); }
  // Rows of `table` the page showed and this program has not deleted.
  std::vector<qint64> shown_rows(const QString& page, const QString& table) const;

 private:
  static QString key_of(const QString& table) { return table.toLower(); }

  QString page_;
  QHash<QString, QHash<qint64, qint64>> counts_;                   // table -> row -> count
  QHash<QString, std::vector<std::pair<QString, qint64>>> pages_;  // page -> (table, row)
};

// Enters the rows read during its life as the page's.
class PageReading {
 public:
  PageReading(SeenRows* seen, const QString& page) : seen_(seen) {
    if (seen_) seen_->begin_page(page);
  }
  ~PageReading() {
    if (seen_) seen_->end_page();
  }
  PageReading(const PageReading&) = delete;
  PageReading& operator=(const PageReading&) = delete;

 private:
  SeenRows* seen_;
};

}  // namespace vemo
