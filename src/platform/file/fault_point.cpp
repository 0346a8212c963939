// The fault-point hook.
#include "platform/file/fault_point.h"

#include <QByteArray>

#include <unistd.h>

namespace vemo {
namespace {

QByteArray& chosen() {
  static QByteArray name = qgetenv("VEMO_FAULT_AT");
  return name;
}

}  // namespace

void fault_point(const char* name) {
  const QByteArray& wanted = chosen();
  if (!wanted.isEmpty() && wanted == name) ::_exit(kFaultExitStatus);
}

void set_fault_point(const QString& name) { chosen() = name.toUtf8(); }

}  // namespace vemo
