// Alt pressed and released with no other key between: the page's jump key. Alt with a letter
// is a menu's access key (Alt+F opens 文件) and must not jump as well.
#pragma once

class QEvent;

namespace vemo {

class LoneAlt {
 public:
  // Follows the key events of one widget; true when the event is the release that completes a
  // lone Alt.
  bool completes(const QEvent* event);

 private:
  bool armed_ = false;
};

}  // namespace vemo
