// The state of one report run, shared by placement and layout.
#pragma once

#include "pages/cell_map.h"

#include <QHash>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace vemo {

class Sheet;
struct Session;
struct WrittenRows;

inline constexpr int kTrackedGroupColumns = 500;

struct GroupState {
  std::optional<int> base_column;
  QString previous_base;
  QString current_base;
  std::array<int, kTrackedGroupColumns + 1> first_row{};
  // Columns of "cl" rules, set with the map: only they read their first row back.
  std::array<bool, kTrackedGroupColumns + 1> read_back{};
};

struct ReportRun {
  int longest_list = 0;
  int stacked_offset = 0;
  int bottom_row = 0;
  int rightmost_column = 5;
  int first_data_row = 5;
  int alignment_shift = 0;
  GroupState group;
  bool ax_page = false;
  // Rows the run wrote values into, and the row of the total line once one is written.
  std::optional<int> top_written_row;
  std::optional<int> total_row;

  // How many columns the growing blocks fill, set with the map.
  int line_cells = 0;
  // Rows inserted into the page to grow blocks, in order: (first inserted row, count).
  std::vector<std::pair<int, int>> inserted;

  // The page's cell map, read once: it does not change during a run.
  std::vector<MapRow> map;
  QHash<QString, int> map_by_zdm;  // lower-cased zdm -> first row with it

  void set_map(std::vector<MapRow> rows);
  const MapRow* find_zdm(const QString& qualified_name) const;

  // A map row's cells (first_cell(), last_cell()) and whether it grows(), read once with the
  // map: a fill asks for them field by field, and reading an address is not free.
  struct RowCells {
    std::optional<CellPos> first;
    std::optional<CellPos> last;
    bool grows = false;
  };
  RowCells cells_of(const MapRow& row) const;

  // A map row's anchor and block end where they stand now, after the inserted rows.
  std::optional<CellPos> anchor(const MapRow& row) const;
  std::optional<CellPos> block_end(const MapRow& row) const;
  // The same for cells already read from a map row (first_cell(), last_cell()).
  std::optional<CellPos> anchor_at(std::optional<CellPos> first_cell) const;
  std::optional<CellPos> block_end_at(std::optional<CellPos> last_cell) const;
  // A block that grows when its records do not fit: a list block (its lines are not
  // fixed by fh_width).
  static bool grows(const MapRow& row);
  // Inserts `count` rows after `end_row` (the block's last row), moving what lies below.
  void grow_block(Sheet& sheet, int end_row, int count);

 private:
  std::optional<CellPos> shifted(std::optional<CellPos> cell, bool block_end) const;

  std::vector<RowCells> row_cells_;  // by index into `map`
};

// The rows a run wrote on a sheet below its blocks' template end (grown lines, the total
// line), so that the next clearing of the page empties them too.
void remember_written_rows(Session& session, const Sheet& sheet, const ReportRun& run);
// What the latest run wrote on this page, while the page is as that run left it.
std::optional<WrittenRows> written_report(const Session& session, const Sheet& sheet);
// The last row of it.
std::optional<int> written_rows(const Session& session, const Sheet& sheet);

// Grows `copy`, a sheet laid out as the page's template (its print template), as the run
// recorded in `written` grew the page, and gives the added lines and the total line the
// block's look. The run returned places the map rows on the grown copy.
ReportRun grow_like_page(Sheet& copy, std::vector<MapRow> map, const WrittenRows& written);

}  // namespace vemo
