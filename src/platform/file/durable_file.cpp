// Durable file replacement on POSIX.
#include "platform/file/durable_file.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vemo {
namespace {

bool fail(QString* why, const QString& text) {
  if (why) *why = text + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
  return false;
}

bool sync_path(const QString& path, int flags, QString* why) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
  if (fd < 0) return fail(why, QStringLiteral("cannot open ") + path);
  const bool ok = ::fsync(fd) == 0;
  if (!ok) fail(why, QStringLiteral("fsync failed on ") + path);
  ::close(fd);
  return ok;
}

QString folder_of(const QString& path) { return QFileInfo(path).absolutePath(); }

}  // namespace

QString temp_path_for(const QString& target) { return target + QString::fromLatin1(kTempSuffix); }

bool sync_file(const QString& path, QString* why) { return sync_path(path, O_RDONLY, why); }

bool sync_folder(const QString& folder, QString* why) {
  return sync_path(folder, O_RDONLY | O_DIRECTORY, why);
}

bool replace_file(const QString& source, const QString& target, QString* why) {
  if (!sync_file(source, why)) return false;
  if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) !=
      0) {
    return fail(why, QStringLiteral("cannot rename ") + source + QStringLiteral(" to ") + target);
  }
  return sync_folder(folder_of(target), why);
}

bool write_file_atomically(const QString& path, const QByteArray& content, QString* why) {
  const QString temp = temp_path_for(path);
  QFile file(temp);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    if (why) *why = QStringLiteral("cannot create ") + temp + ": " + file.errorString();
    return false;
  }
  const bool written = file.write(content) == content.size() && file.flush();
  file.close();
  if (!written) {
    if (why) *why = QStringLiteral("cannot write ") + temp;
    QFile::remove(temp);
    return false;
  }
  if (!replace_file(temp, path, why)) {
    QFile::remove(temp);
    return false;
  }
  return true;
}

bool remove_file_durably(const QString& path, QString* why) {
  if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
    return fail(why, QStringLiteral("cannot remove ") + path);
  }
  return sync_folder(folder_of(path), why);
}

}  // namespace vemo
