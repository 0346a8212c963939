// Whole-file copies through a temporary file and a rename.
#include "app/file_copy.h"

#include "platform/file/durable_file.h"
#include "platform/file/fault_point.h"
#include "platform/text/log.h"

#include <QFile>
#include <QFileInfo>

namespace vemo {
namespace {

constexpr qint64 kChunk = 1 << 20;

FileCopy failed(const QString& source, const QString& target, const QString& why,
                const QString& temp = QString()) {
  if (!temp.isEmpty()) QFile::remove(temp);
  log_skip(QStringLiteral("file copy"), source + QStringLiteral(" -> ") + target, why);
  return FileCopy::Failed;
}

}  // namespace

FileCopy copy_file_over(const QString& source, const QString& target) {
  if (!QFileInfo(source).isFile()) {
    log_debug(QStringLiteral("file copy"), source + QStringLiteral(" does not exist"));
    return FileCopy::NoSource;
  }
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return failed(source, target, in.errorString());
  // The temporary file holds the bytes as they lie in the source: a scrambled file stays
  // scrambled on its way.
  const QString temp = temp_path_for(target);
  QFile out(temp);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    return failed(source, target, out.errorString());
  }
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(kChunk);
    if (chunk.isEmpty()) return failed(source, target, in.errorString(), temp);
    if (out.write(chunk) != chunk.size()) return failed(source, target, out.errorString(), temp);
  }
  if (!out.flush()) return failed(source, target, out.errorString(), temp);
  out.close();
  fault_point("copy.written");
  QString why;
  if (!replace_file(temp, target, &why)) return failed(source, target, why, temp);
  return FileCopy::Copied;
}

}  // namespace vemo
