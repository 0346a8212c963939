// Report layout: group display while values are placed, and the totals, summary-formula
// columns and border once all statements have run.
#pragma once

#include "reports/report_run.h"

#include <QString>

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
  QString cl_zh_columns;
};

// The per-value rules for a value placed at (row, column).
void apply_value_rules(Sheet& sheet, ReportRun& run, int row, int column, int record_index,
                       const ValueMarker& marker);

// Whether the map row names group-key columns (excel_zhtj with sql_zhtj) to align to.
bool aligns_to_groups(const MapRow& map_row);

// The row at or below `row` whose group-key cells show the record's key values; may
// insert a row when the record continues a group below another group's label.
int align_to_group_row(Sheet& sheet, Recordset& result, const MapRow& map_row, int row,
                       int bottom_row);

// The values of the listed columns ("3,4") of one row, concatenated.
QString join_row_cells(const QString& columns, int row, Sheet& sheet);

// Totals, summary-formula columns and the border of "AX" pages.
void finish_report_layout(Sheet& sheet, ReportRun& run);

}  // namespace vemo
