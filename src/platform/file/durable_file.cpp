// Durable file replacement on POSIX.
#include "platform/file/durable_file.h"

#include "platform/file/system_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace vemo {
namespace {

bool fail(QString* why, const QString& action, const QString& path, int error_number = errno) {
  if (why) *why = file_failure(action, path, error_number);
  return false;
}

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool sync_path(const QString& path, int flags, QString* why) {
  const int fd = ::open(native(path).constData(), flags | O_CLOEXEC);
  if (fd < 0) return fail(why, QStringLiteral("无法打开"), path);
  const bool ok = ::fsync(fd) == 0;
  if (!ok) fail(why, QStringLiteral("无法同步"), path);
  ::close(fd);
  return ok;
}

QString folder_of(const QString& path) { return QFileInfo(path).absolutePath(); }

// The descriptor a name stands for, or -1: the shell's names for the standard streams.
int standard_stream(const QString& path) {
  if (path == QLatin1String("-") || path == QLatin1String("/dev/stdout")) return STDOUT_FILENO;
  if (path == QLatin1String("/dev/stderr")) return STDERR_FILENO;
  return -1;
}

bool write_all(int fd, const QByteArray& content) {
  const char* data = content.constData();
  qsizetype left = content.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, size_t(left));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    left -= written;
  }
  return true;
}

// A stream or a device takes the bytes as they come: no temporary file, no rename.
bool write_stream(const QString& path, const QByteArray& content, QString* why) {
  if (const int fd = standard_stream(path); fd >= 0) {
    std::fflush(fd == STDOUT_FILENO ? stdout : stderr);
    return write_all(fd, content) || fail(why, QStringLiteral("无法写入"), path);
  }
  const int fd = ::open(native(path).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(why, QStringLiteral("无法打开"), path);
  const bool written = write_all(fd, content);
  const int error_number = errno;
  ::close(fd);
  return written || fail(why, QStringLiteral("无法写入"), path, error_number);
}

// The regular file a path names (through links); the path itself when nothing is there yet.
QString regular_file_of(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? path : canonical;
}

}  // namespace

QString temp_path_for(const QString& target) { return target + QString::fromLatin1(kTempSuffix); }

bool is_stream_target(const QString& target) {
  if (standard_stream(target) >= 0) return true;
  struct stat info {};
  // stat follows links: a link to a device is a device; a missing path is a new file.
  if (::stat(native(target).constData(), &info) != 0) return false;
  return !S_ISREG(info.st_mode);
}

QString scratch_path_for(const QString& target) {
  if (!is_stream_target(target)) return temp_path_for(regular_file_of(target));
  return QDir::temp().filePath(QStringLiteral("vemo-%1-%2")
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(QFileInfo(target).fileName()) +
                               QString::fromLatin1(kTempSuffix));
}

bool sync_file(const QString& path, QString* why) { return sync_path(path, O_RDONLY, why); }

bool sync_folder(const QString& folder, QString* why) {
  return sync_path(folder, O_RDONLY | O_DIRECTORY, why);
}

bool replace_file(const QString& source, const QString& target, QString* why) {
  if (is_stream_target(target)) {
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) return fail(why, QStringLiteral("无法读取"), source);
    if (!write_stream(target, file.readAll(), why)) return false;
    file.close();
    QFile::remove(source);
    return true;
  }
  // The replacement keeps the mode the replaced file had.
  struct stat old {};
  if (::stat(native(target).constData(), &old) == 0 &&
      ::chmod(native(source).constData(), old.st_mode & 07777) != 0)
    return fail(why, QStringLiteral("无法写入"), target);
  if (!sync_file(source, why)) return false;
  if (std::rename(native(source).constData(), native(target).constData()) != 0)
    return fail(why, QStringLiteral("无法替换"), target);
  return sync_folder(folder_of(target), why);
}

bool write_file_atomically(const QString& path, const QByteArray& content, QString* why) {
  if (is_stream_target(path)) return write_stream(path, content, why);
  // A link to a file keeps pointing at it: the file it names is replaced, beside itself.
  const QString target = regular_file_of(path);
  const QString temp = temp_path_for(target);
  // Named by the file asked for: the temporary name means nothing to the reader.
  const int fd = ::open(native(temp).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(why, QStringLiteral("无法写入"), path);
  const bool written = write_all(fd, content);
  const int error_number = errno;
  ::close(fd);
  if (!written) {
    QFile::remove(temp);
    return fail(why, QStringLiteral("无法写入"), path, error_number);
  }
  if (!replace_file(temp, target, why)) {
    QFile::remove(temp);
    return false;
  }
  return true;
}

bool remove_file_durably(const QString& path, QString* why) {
  if (::unlink(native(path).constData()) != 0 && errno != ENOENT) {
    return fail(why, QStringLiteral("无法删除"), path);
  }
  return sync_folder(folder_of(path), why);
}

}  // namespace vemo
