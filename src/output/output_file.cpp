// Output files through the durable writes, with a line in the debug log when one fails.
#include "output/output_file.h"

#include "platform/file/durable_file.h"
#include "platform/text/log.h"

#include <QFile>

namespace vemo {
namespace {

bool fail(const QString& path, const QString& why, QString* error) {
  log_skip(QStringLiteral("output file"), path, why);
  if (error) *error = why;
  return false;
}

}  // namespace

bool write_output_file(const QString& path, const QByteArray& bytes, QString* error) {
  QString why;
  return write_file_atomically(path, bytes, &why) || fail(path, why, error);
}

bool replace_output_file(const QString& temporary, const QString& path, QString* error) {
  QString why;
  if (replace_file(temporary, path, &why)) return true;
  QFile::remove(temporary);
  return fail(path, why, error);
}

}  // namespace vemo
