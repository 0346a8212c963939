// Fuzz entry for the stored-SQL dialect translation: every text is translated or refused
// with a reason, for both database targets.
#include "platform/db/sql_dialect.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString sql =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QString why;
  (void)vemo::translate_sql(sql, &why, vemo::SqlTarget::Sqlite);
  (void)vemo::translate_sql(sql, &why, vemo::SqlTarget::Postgres);
  return 0;
}
