// What follows a finished edit: the next input cell, the cell's actions, the formulas that
// depend on it and its amount in capital numerals.
#pragma once

#include "session/session.h"

#include <QString>

namespace vemo {

inline const QString kEnterWaybillFirst = QStringLiteral("请先输入委托单号！");
inline const QString kActWriteMdb = QStringLiteral("write_mdb");
inline const QString kActWriteCell = QStringLiteral("write_cell");

// Runs only while the edit guard is armed; leaves the page's events on.
void commit_cell_edit(Session& session, const Range& event_range);

// The celldxx capital copy of an amount cell: written in capital numerals and stored.
void copy_capital_amount(Session& session, Sheet& sheet, const Range& source);

// Everything the page computes from the cell (its capital copy, the formula cells that depend
// on it and their capital amounts, its own capital amount), written and stored as after an
// edit.
void recompute_from(Session& session, const Range& cell);

// The cellact action of the cell (reload the page for its key, store the cell) and the
// celldxx capital copy.
void run_cell_actions(Session& session, const Range& event_range);

}  // namespace vemo
