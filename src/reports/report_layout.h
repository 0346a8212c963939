// Report layout: group display while values are placed, and the totals, summary-formula
// columns and border once all statements have run.
#pragma once

#include "reports/report_run.h"

#include "platform/sheet/cell_address.h"

#include <QString>

#include <utility>

namespace vemo {

class Sheet;
class Recordset;

// A map row's out_cl marker as the per-value rules read it.
struct ValueMarker {
  ValueMarker() = default;
  explicit ValueMarker(const QString& out_cl);
  bool base = false;   // "base": the group label, shown once per group
  bool cl = false;     // "cl": a value shown once while it repeats within a group
  bool cl_zh = false;  // "...CL_ZH:3,4": emptied on "AX" pages when the listed columns are
                       // all empty
  QString cl_zh_columns;
  // Whether any rule may empty the value.
  bool any() const { return base || cl || cl_zh; }
};

// The cell a value was placed in, as the per-value rules see it: written already, or still
// to be written with the given text, so that a value the rules empty is never written.
class PlacedCell {
 public:
  PlacedCell(Sheet& sheet, CellPos at) : sheet_(sheet), at_(at) {}
  PlacedCell(Sheet& sheet, CellPos at, QString text)
      : sheet_(sheet), at_(at), pending_(true), text_(std::move(text)) {}

  CellPos at() const { return at_; }
  // What the cell at (row, column) shows, this cell with its value in.
  QString text(int row, int column) const;
  bool has_value(int row, int column) const;
  // Written: empties the cell now. Pending: the value is not to be written.
  void empty();
  bool emptied() const { return emptied_; }

 private:
  bool is_this(int row, int column) const {
    return pending_ && row == at_.row && column == at_.col;
  }
  Sheet& sheet_;
  CellPos at_;
  bool pending_ = false;
  QString text_;
  bool emptied_ = false;
};

// The per-value rules for a value placed in `cell`.
void apply_value_rules(ReportRun& run, PlacedCell& cell, int record_index,
                       const ValueMarker& marker);
// Whether those rules have anything to do for a value of the column: most values carry no
// marker, and only the first record and the columns "cl" rules read back keep state.
inline bool value_rules_apply(const ReportRun& run, int column, int record_index,
                              const ValueMarker& marker) {
  return marker.any() || record_index == 0 ||
         (column >= 0 && column <= kTrackedGroupColumns && run.group.read_back[column]);
}

// Whether the map row names group-key columns (excel_zhtj with sql_zhtj) to align to.
bool aligns_to_groups(const MapRow& map_row);

// The row at or below `row` whose group-key cells show the record's key values; may
// insert a row when the record continues a group below another group's label.
int align_to_group_row(Sheet& sheet, Recordset& result, const MapRow& map_row, int row,
                       int bottom_row);

// The values of the listed columns ("3,4") of one row, concatenated.
QString join_row_cells(const QString& columns, int row, const PlacedCell& cell);

// Lines below the template's styled lines, and the total line, look like the block's first
// line: its number format, borders and alignment.
void format_grown_lines(Sheet& sheet, const ReportRun& run);

// Totals, summary-formula columns and the border of "AX" pages.
void finish_report_layout(Sheet& sheet, ReportRun& run);

}  // namespace vemo
