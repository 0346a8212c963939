// Output files written beside their target and renamed over it.
#include "output/output_file.h"

#include "platform/text/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace vemo {
namespace {

bool fail(const QString& path, const QString& why, QString* error) {
  log_skip(QStringLiteral("output file"), path, why);
  if (error) *error = why;
  return false;
}

bool sync_path(const QString& path, int flags) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

bool sync_folder_of(const QString& path) {
  return sync_path(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY);
}

}  // namespace

bool write_output_file(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fail(path, file.errorString(), error);
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return fail(path, file.errorString(), error);
  }
  // QSaveFile syncs the new file before renaming it over the old one.
  if (!file.commit()) return fail(path, file.errorString(), error);
  if (!sync_folder_of(path)) return fail(path, QStringLiteral("文件夹无法同步"), error);
  return true;
}

bool replace_output_file(const QString& temporary, const QString& path, QString* error) {
  if (!sync_path(temporary, O_RDONLY)) {
    QFile::remove(temporary);
    return fail(path, QStringLiteral("临时文件无法同步"), error);
  }
  if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) !=
      0) {
    QFile::remove(temporary);
    return fail(path, QString::fromLocal8Bit(strerror(errno)), error);
  }
  if (!sync_folder_of(path)) return fail(path, QStringLiteral("文件夹无法同步"), error);
  return true;
}

}  // namespace vemo
