// The station's server settings file.
#include "data/server_settings.h"

#include "platform/text/log.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace vemo {
namespace {

const QString kWhere = QStringLiteral("server settings");

// Overwrites *seconds only for a whole number from 1 to 3600 after trimming. A missing key returns
// quietly, so the default stands unlogged, while a bad value is logged along with the value kept.
// For example, "  30 " gives 30, and "4000" or "5s" for connect_timeout keeps 5.
void read_seconds(const QSettings& file, const QString& key, int* seconds) {
  const QVariant value = file.value(QStringLiteral("server/") + key);
  if (!value.isValid()) return;
  bool ok = false;
  const int read = value.toString().trimmed().toInt(&ok);
  // A limit of 0 would mean "wait for ever", which is what the limits are there to prevent.
  if (!ok || read <= 0 || read > 3600) {
    log_skip(kWhere, key + '=' + value.toString(),
             QStringLiteral("not a number of seconds from 1 to 3600, kept %1").arg(*seconds));
    return;
  }
  *seconds = read;
}

}  // namespace

// Every failure returns the defaults rather than an error, so the caller always gets usable
// limits.
ServerSettings read_server_settings(const QString& station_folder) {
  ServerSettings settings;
  const QString path = QDir(station_folder).filePath(kServerSettingsName);
  // A station without a settings file is normal, so this returns the defaults without a log.
  if (!QFileInfo(path).isFile()) return settings;
  const QSettings file(path, QSettings::IniFormat);
  if (file.status() != QSettings::NoError) {
    log_skip(kWhere, path, QStringLiteral("unreadable, defaults kept"));
    return settings;
  }
  settings.sslmode = file.value(QStringLiteral("server/sslmode")).toString().trimmed();
  const QString root = file.value(QStringLiteral("server/sslrootcert")).toString().trimmed();
  // absoluteFilePath keeps an absolute path as it is and resolves a relative one against the
  // station folder, so "certs/root.crt" in /st becomes /st/certs/root.crt.
  if (!root.isEmpty()) settings.sslrootcert = QDir(station_folder).absoluteFilePath(root);
  // Each limit is read on its own, so one bad key leaves the others as read. time_limits is never
  // taken from the file.
  read_seconds(file, QStringLiteral("connect_timeout"), &settings.connect_timeout);
  read_seconds(file, QStringLiteral("lock_timeout"), &settings.lock_timeout);
  read_seconds(file, QStringLiteral("statement_timeout"), &settings.statement_timeout);
  read_seconds(file, QStringLiteral("read_timeout"), &settings.read_timeout);
  read_seconds(file, QStringLiteral("keepalives_idle"), &settings.keepalives_idle);
  read_seconds(file, QStringLiteral("keepalives_interval"), &settings.keepalives_interval);
  read_seconds(file, QStringLiteral("keepalives_count"), &settings.keepalives_count);
  return settings;
}

}  // namespace vemo
