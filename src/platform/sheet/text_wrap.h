// Breaking a cell's text into lines the way a Chinese reader accepts: between characters, but
// never inside a bracketed unit such as "(公里)", never before a closing mark or after an
// opening one, and never inside a number or a Latin word.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace vemo {

// Lines of `text` each at most `room` wide as `width_of` measures them; a piece wider than
// the room on its own is broken between its characters. Line breaks in the text are kept.
QStringList wrap_text(const QString& text, double room,
                      const std::function<double(const QString&)>& width_of);

}  // namespace vemo
