// Transfer files on disk.
#include "exchange/transfer_file.h"

#include "platform/db/scramble_vfs.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace vemo {
namespace {

QString errno_text() { return QString::fromLocal8Bit(std::strerror(errno)); }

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

bool attach_file(sqlite3* db, const QString& path, const QString& schema, QString* why) {
  const StatementPtr attach =
      prepare_one(db, "ATTACH DATABASE ?1 AS " + quote_identifier(schema), why);
  if (!attach) return false;
  const QByteArray name = path.toUtf8();
  sqlite3_bind_text(attach.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(attach.get()) == SQLITE_DONE) return true;
  *why = QString::fromUtf8(sqlite3_errmsg(db));
  return false;
}

SqliteHandlePtr open_read_only(const QString& path, QString* why) {
  if (!QFileInfo(path).isFile()) {
    *why = path + QStringLiteral(": 文件不存在");
    return nullptr;
  }
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY,
                                 scramble_vfs_name());
  auto handle = std::make_shared<SqliteHandle>(db);
  // Reading the schema now makes a file that is no database fail here.
  if (rc != SQLITE_OK || sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                                      nullptr) != SQLITE_OK) {
    *why = handle->last_error();
    return nullptr;
  }
  return handle;
}

}  // namespace vemo
