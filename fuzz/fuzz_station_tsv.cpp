// Fuzz entry for the station content reader: TSV text with escapes is parsed or refused.
#include "station/tsv.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QString error;
  const auto table = vemo::parse_tsv(text, &error);
  if (!table) return 0;
  for (const QString& name : table->header) (void)vemo::unescape_tsv_field(name);
  return 0;
}
