// Fuzz entry for the .xlsx reader of the user list: any file is read or refused.
#include "platform/workbook/workbook.h"

#include <QDir>
#include <QFile>

#include <unistd.h>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString path =
      QDir::tempPath() + QStringLiteral("/vemo-fuzz-xlsx-%1.xlsx").arg(::getpid());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  file.close();
  QString error;
  (void)vemo::read_first_worksheet(path, &error);
  QFile::remove(path);
  return 0;
}
