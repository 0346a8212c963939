// Telling a lone Alt from Alt with a letter.
#include "platform/view/lone_alt.h"

#include <QKeyEvent>

namespace vemo {

bool LoneAlt::completes(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
      // A menu's access key reaches the widget only as a shortcut override, if at all.
      const auto* key = static_cast<const QKeyEvent*>(event);
      if (key->key() != Qt::Key_Alt)
        armed_ = false;
      else if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
        armed_ = true;
      return false;
    }
    case QEvent::KeyRelease: {
      const auto* key = static_cast<const QKeyEvent*>(event);
      if (key->key() != Qt::Key_Alt || key->isAutoRepeat()) return false;
      const bool lone = armed_;
      armed_ = false;
      return lone;
    }
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
      armed_ = false;
      return false;
    default:
      return false;
  }
}

}  // namespace vemo
