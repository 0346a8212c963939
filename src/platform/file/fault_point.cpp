// The fault-point hook.
#include "platform/file/fault_point.h"

#include <QByteArray>

#include <unistd.h>

namespace vemo {
namespace {

struct Choice {
  QByteArray name;
  int at = 1;  // the pass that stops
  int passes = 0;
};

// "name" stops at the first pass, "name#n" at the n-th: a step that runs once per row.
Choice parse(const QByteArray& text) {
  Choice choice;
  choice.name = text;
  const qsizetype hash = text.lastIndexOf('#');
  if (hash < 0) return choice;
  bool number = false;
  const int at = text.mid(hash + 1).toInt(&number);
  if (number && at > 0) {
    choice.name = text.left(hash);
    choice.at = at;
  }
  return choice;
}

std::function<void()>& fault_action() {
  static std::function<void()> action;
  return action;
}

Choice& chosen() {
  static Choice choice = parse(qgetenv("VEMO_FAULT_AT"));
  return choice;
}

}  // namespace

void fault_point(const char* name) {
  Choice& choice = chosen();
  if (choice.name.isEmpty() || choice.name != name) return;
  if (++choice.passes < choice.at) return;
  if (fault_action()) {
    choice.name.clear();  // once
    fault_action()();
    return;
  }
  ::_exit(kFaultExitStatus);
}

void set_fault_action(std::function<void()> action) { fault_action() = std::move(action); }

void set_fault_point(const QString& name) { chosen() = parse(name.toUtf8()); }

}  // namespace vemo
