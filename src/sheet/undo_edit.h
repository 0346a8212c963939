// Ctrl+Z: the clerk's last edit taken back.
#pragma once

#include "session/session.h"

namespace vemo {

// Puts the earlier content back into the cell last edited and processes it as the edit was:
// the cell's actions, the formulas and capital amounts that follow from it, each stored the
// way the save mode stores an edit (at once cell by cell; in manual mode the page is left
// unsaved). The save mode is left as it is, and so are the rules a new entry sets off (the
// departure station, today's date): an undo is no new entry. False when there was nothing
// to undo.
bool undo_last_edit(Session& session);

}  // namespace vemo
