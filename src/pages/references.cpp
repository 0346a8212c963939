// Reference texts.
#include "pages/references.h"

namespace vemo {

// Removes everything up to the first dot: "page.B3" gives "B3", and text with no dot stays whole.
QString reference_address(const QString& reference) {
  const int dot = reference.indexOf('.');
  return dot < 0 ? reference : reference.mid(dot + 1);
}

QString cell_reference(const QString& document, const QString& address) {
  return document + '.' + address;
}

}  // namespace vemo
