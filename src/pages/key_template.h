// Key templates: record filters with one ";" per part of the page key.
#pragma once

#include "platform/db/bound_sql.h"

#include <QString>

namespace vemo {

inline constexpr int kMaxKeyParts = 100;

// Puts the "*"-separated parts of the key into the ";" placeholders in order. Surplus
// parts (and parts past the hundredth) are dropped, surplus ";" stay. A part is made
// safe for where its placeholder stands: inside '…' its quotes are doubled; inside a
// #…# date only date characters are kept; standing bare, a number is written as it is
// and anything else as a quoted text.
QString fill_key_template(const QString& key_template, const QString& key);

// The same, with a part whose placeholder is a whole '…' literal (where ysth=';') bound as a
// text value instead of written in: the statement's text then stays the same from key to key.
// fill_key_template() is its spliced() text.
BoundSql bind_key_template(const QString& key_template, const QString& key);

}  // namespace vemo
