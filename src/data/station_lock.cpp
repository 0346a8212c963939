// The station lock over flock(2) on a lock file in the station folder. flock locks belong
// to an open file description, so this process keeps one descriptor per station and
// counts its holders; conversions between shared and exclusive happen on that descriptor.
#include "data/station_lock.h"

#include "platform/text/log.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

namespace vemo {
namespace {

struct LockFile {
  int fd = -1;
  int shared_holders = 0;
  bool exclusive = false;
};

QMutex& registry_mutex() {
  static QMutex mutex;
  return mutex;
}

QHash<QString, LockFile>& registry() {
  static QHash<QString, LockFile> files;
  return files;
}

QString key_of(const QString& folder) { return QDir(folder).absolutePath(); }

// The descriptor of the station's lock file, opened on first use; -1 when it cannot be.
int lock_fd(LockFile& file, const QString& key, QString* why) {
  if (file.fd >= 0) return file.fd;
  const QString path = key + '/' + kStationLockName;
  file.fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (file.fd < 0) {
    // A folder we may not write to: fall back to the folder itself, which flock accepts.
    file.fd = ::open(QFile::encodeName(key).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (file.fd < 0 && why) *why = QStringLiteral("cannot open the station lock in ") + key;
  return file.fd;
}

void release_if_unused(const QString& key) {
  LockFile& file = registry()[key];
  if (file.shared_holders > 0 || file.exclusive) return;
  if (file.fd >= 0) ::close(file.fd);  // closing drops the lock
  registry().remove(key);
}

}  // namespace

StationHold::~StationHold() {
  QMutexLocker locker(&registry_mutex());
  const QString key = key_of(folder_);
  LockFile& file = registry()[key];
  --file.shared_holders;
  if (file.shared_holders <= 0 && !file.exclusive && file.fd >= 0) ::flock(file.fd, LOCK_UN);
  release_if_unused(key);
}

std::shared_ptr<StationHold> hold_station(const QString& folder, QString* why) {
  QMutexLocker locker(&registry_mutex());
  const QString key = key_of(folder);
  LockFile& file = registry()[key];
  const int fd = lock_fd(file, key, why);
  if (fd < 0) {
    release_if_unused(key);
    return nullptr;
  }
  if (file.shared_holders == 0 && !file.exclusive && ::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    if (why) *why = kStationReplacingMessage.arg(QDir::toNativeSeparators(key));
    log_skip(QStringLiteral("station lock"), QStringLiteral("shared lock on ") + key,
             QStringLiteral("another process holds it exclusively"));
    release_if_unused(key);
    return nullptr;
  }
  ++file.shared_holders;
  return std::shared_ptr<StationHold>(new StationHold(folder));
}

std::unique_ptr<ExclusiveStation> ExclusiveStation::take(const QString& folder, QString* why) {
  QMutexLocker locker(&registry_mutex());
  const QString key = key_of(folder);
  LockFile& file = registry()[key];
  const int fd = lock_fd(file, key, why);
  if (fd < 0 || file.exclusive) {
    if (fd >= 0 && why) *why = kStationReplacingMessage.arg(QDir::toNativeSeparators(key));
    release_if_unused(key);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // A failed conversion may have dropped our shared lock: take it again.
    if (file.shared_holders > 0) ::flock(fd, LOCK_SH);
    if (why) *why = kStationBusyMessage.arg(QDir::toNativeSeparators(key));
    log_skip(QStringLiteral("station lock"), QStringLiteral("exclusive lock on ") + key,
             QStringLiteral("another process has the station open"));
    release_if_unused(key);
    return nullptr;
  }
  file.exclusive = true;
  return std::unique_ptr<ExclusiveStation>(new ExclusiveStation(folder));
}

ExclusiveStation::~ExclusiveStation() {
  QMutexLocker locker(&registry_mutex());
  const QString key = key_of(folder_);
  LockFile& file = registry()[key];
  file.exclusive = false;
  if (file.fd >= 0) ::flock(file.fd, file.shared_holders > 0 ? LOCK_SH : LOCK_UN);
  release_if_unused(key);
}

}  // namespace vemo
