// Transfer files on disk.
#include "exchange/transfer_file.h"

#include "platform/file/system_error.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace vemo {
namespace {

QString errno_text() { return system_error_text(errno); }

}  // namespace

QString transfer_work_path(const QString& target) { return target + QStringLiteral(".part"); }

bool copy_file_synced(const QString& source, const QString& path, QString* why) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    *why = source + ": " + in.errorString();
    return false;
  }
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    *why = path + ": " + out.errorString();
    return false;
  }
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(1 << 20);
    if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
      *why = path + ": " + (chunk.isEmpty() ? in.errorString() : out.errorString());
      return false;
    }
  }
  if (!out.flush() || ::fsync(out.handle()) != 0) {
    *why = path + ": " + errno_text();
    return false;
  }
  return true;
}

std::unique_ptr<Connection> open_read_only(const QString& path, QString* why) {
  if (!QFileInfo(path).isFile()) {
    *why = path + QStringLiteral(": 文件不存在");
    return nullptr;
  }
  auto connection = std::make_unique<Connection>();
  if (connection->open(path, OpenMode::ReadOnly)) return connection;
  *why = connection->error_string();
  return nullptr;
}

}  // namespace vemo
