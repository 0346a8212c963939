// Printed rows tall enough for their text: no name or heading is cut on paper.
#pragma once

namespace vemo {

class Sheet;

// A text wider than its cell is wrapped, and every row is made as tall as its wrapped cells
// need (rows only grow: the template's own heights stay where they are enough). Cells merged
// over several rows keep their heights.
void fit_printed_rows(Sheet& print);

}  // namespace vemo
