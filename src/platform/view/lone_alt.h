// Alt pressed and released with no other key between: the page's jump key. Alt with a letter
// is a menu's access key (Alt+F opens 文件) and must not jump as well.
#pragma once

class QEvent;

namespace vemo {

class LoneAlt {
 public:
  // Follows the key events; true when the event is the release that completes a lone Alt.
  // The release may reach another widget: a menu bar that navigates by Alt takes the focus
  // while the key is down.
  bool completes(const QEvent* event);
  // Alt went down elsewhere: its release is no jump of the page.
  void forget() { armed_ = false; }

 private:
  bool armed_ = false;
};

}  // namespace vemo
