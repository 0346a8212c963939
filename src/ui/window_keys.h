// The main window's keyboard and status line: menu mnemonics (文件(&F) …), the common
// shortcuts, 撤销 (Ctrl+Z), 查找 (Ctrl+F), and a status bar with the user, role, station, page, key
// and whether the page holds unsaved edits.
#pragma once

#include "session/session.h"

namespace vemo {

class MainWindow;

// Once, after the menus and bottom buttons exist.
void install_window_keys(MainWindow& window, Session& session);

// Shows the session's current state in the status bar.
void refresh_status_bar(MainWindow& window, Session& session);

// The status line's text.
QString status_text(Session& session);

}  // namespace vemo
