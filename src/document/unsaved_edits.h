// Edits typed in manual-save mode and not yet stored: the clerk decides what becomes of them
// before the page goes away (exit, re-login, another page).
#pragma once

#include "session/session.h"

#include <QString>

namespace vemo {

inline const QString kSaveQuestion = QStringLiteral("是否存盘？");
inline const QString kSaveTitle = QStringLiteral("存盘");

// True when the page holds edits that only the save button would store.
bool has_unsaved_edits(const Session& session);

// Asks "是否存盘？" when the page holds unsaved edits. Yes stores the page; No leaves the edits
// unstored. False on Cancel: the clerk goes back to the page, which stays as it is.
bool settle_unsaved_edits(Session& session);

// The same before another page is opened; edits the clerk gave up are dropped, so that the
// open does not store them after all.
bool settle_unsaved_edits_before_open(Session& session);

}  // namespace vemo
