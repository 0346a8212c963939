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

// Reads errno at the moment of the call, so it must run directly after the failing system call.
QString errno_text() { return system_error_text(errno); }

// The header's write and read versions (bytes 19 and 20, which scrambling leaves alone) are 2
// in a WAL-mode file: its committed data may lie in a -wal file beside it.
bool in_wal_mode(const QString& path) {
  // A file that cannot be opened counts as not WAL, which leaves open_read_only to report the real
  // problem. A file shorter than 20 bytes also counts as not WAL.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(20);
  return head.size() == 20 && (head[18] == 2 || head[19] == 2);
}

}  // namespace

// For example, "x.mdb" is built as "x.mdb.part".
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
  // Copies in 1 MiB chunks. An empty read before the end counts as a read error, and a short write
  // counts as a write error.
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(1 << 20);
    if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
      *why = path + ": " + (chunk.isEmpty() ? in.errorString() : out.errorString());
      return false;
    }
  }
  // Both the flush and the fsync are needed so that the bytes are on disk, not merely in Qt's
  // buffer or the page cache, before the caller relies on the copy.
  if (!out.flush() || ::fsync(out.handle()) != 0) {
    *why = path + ": " + errno_text();
    return false;
  }
  return true;
}

std::unique_ptr<Connection> open_read_only(const QString& path, QString* why) {
  // Checking this first gives a missing path, or a directory, its own message before any header is
  // read.
  if (!QFileInfo(path).isFile()) {
    *why = path + QStringLiteral(": 文件不存在");
    return nullptr;
  }
  // The WAL check comes before opening because an immutable connection does not read a -wal file,
  // so committed data there would go unseen.
  if (in_wal_mode(path)) {
    *why = path + QStringLiteral(": 文件是 WAL 日志模式的数据库，不是本系统的导出文件");
    return nullptr;
  }
  auto connection = std::make_unique<Connection>();
  if (connection->open(path, OpenMode::Immutable)) return connection;
  // Only the two known problems get Chinese texts. Any other failure falls back to the driver's
  // own error string.
  switch (connection->problem()) {
    case DbProblem::Damaged:
      *why = path + QStringLiteral(": 不是数据库文件，或文件已损坏");
      break;
    case DbProblem::Unreadable:
      *why = path + QStringLiteral(": 无法读取（没有权限或读写出错）");
      break;
    default:
      *why = path + QStringLiteral(": ") + connection->error_string();
  }
  return nullptr;
}

}  // namespace vemo
