// Debug log writer; the target is read from the environment once.
#include "platform/text/log.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace vemo {
namespace {

struct LogTarget {
  bool enabled = false;
  bool to_stderr = false;
  QString path;
};

const LogTarget& target() {
  // The target is built once, on the first call. Later changes to the environment have no effect.
  static const LogTarget t = [] {
    LogTarget result;
    const QString value = qEnvironmentVariable("VEMO_DEBUG_LOG");
    if (value.isEmpty() || value == "0") return result;
    result.enabled = true;
    // "1" or "stderr", in any case, selects standard error. Any other non-empty value other than
    // "0" is taken as a file path.
    result.to_stderr = value == "1" || value.compare("stderr", Qt::CaseInsensitive) == 0;
    if (!result.to_stderr) result.path = value;
    return result;
  }();
  return t;
}

void write_line(const QString& line) {
  static std::mutex mutex;
  // The mutex keeps lines written from several threads from interleaving.
  std::lock_guard lock(mutex);
  const LogTarget& t = target();
  if (t.to_stderr) {
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    return;
  }
  // The file is opened and closed for each line. If it cannot be opened, the line is silently
  // dropped.
  QFile file(t.path);
  if (file.open(QIODevice::Append | QIODevice::Text)) {
    QTextStream(&file) << line << '\n';
  }
}

}  // namespace

bool debug_log_enabled() { return target().enabled; }

void log_debug(const QString& where, const QString& message) {
  // The check comes before the message is built, so a disabled log costs no string work.
  if (!debug_log_enabled()) return;
  write_line(QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + " [" + where + "] " +
             message);
}

void log_skip(const QString& where, const QString& what, const QString& why) {
  log_debug(where, "skipped: " + what + " (" + why + ")");
}

namespace {

void qt_message_to_log(QtMsgType type, const QMessageLogContext&, const QString& message) {
  // Fatal messages always reach standard error, whatever the log setting, and then the process
  // aborts.
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    std::abort();
  }
  // Other Qt messages appear only when the debug log is on.
  log_debug(QStringLiteral("qt"), message);
}

}  // namespace

void route_qt_messages_to_log() { qInstallMessageHandler(qt_message_to_log); }

}  // namespace vemo
