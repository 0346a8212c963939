// Fuzz entry for recordset criteria: parsing, matching rows and turning them into SQL; any
// text must be parsed or refused, never crash.
#include "platform/db/filter_criteria.h"
#include "platform/db/recordset.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vemo::FieldType;
  static const std::vector<vemo::FieldInfo> fields = {
      {"ysth", FieldType::Text, "ysth"}, {"js", FieldType::Integer, "js"},
      {"zl", FieldType::Real, "zl"},     {"tyrq", FieldType::Date, "tyrq"},
      {"mm", FieldType::Text, "mm"},
  };
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QString error;
  const auto criteria = vemo::FilterCriteria::parse(text, fields, &error);
  if (!criteria) return 0;
  (void)criteria->matches({QStringLiteral("A1"), 3, 2.5, QStringLiteral("2026-12-01"), "pw"});
  (void)criteria->matches({QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
  QString where;
  QVariantList parameters;
  (void)criteria->to_sql(&where, &parameters);
  return 0;
}
