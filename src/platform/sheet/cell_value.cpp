// Cell values and the typed-input rules.
#include "platform/sheet/cell_value.h"

#include "platform/text/number_text.h"

#include <utility>

namespace vemo {

void CellValue::copy_text(const CellValue& other) { text_ = new QString(*other.text_); }

CellValue& CellValue::operator=(const CellValue& other) {
  if (this != &other) *this = CellValue(other);
  return *this;
}

void CellValue::delete_text() { delete text_; }

CellValue CellValue::number(double v) {
  CellValue value;
  value.kind_ = Kind::Number;
  value.number_ = v;
  return value;
}

CellValue CellValue::text(const QString& t) {
  CellValue value;
  if (t.isEmpty()) return value;
  value.kind_ = Kind::Text;
  value.text_ = new QString(t);
  return value;
}

CellValue CellValue::error(const QString& code) {
  CellValue value;
  value.kind_ = Kind::Error;
  value.text_ = new QString(code);
  return value;
}

QString CellValue::to_text() const {
  switch (kind_) {
    case Kind::Empty:
      return QString();
    case Kind::Number:
      return number_text(number_);
    case Kind::Text:
    case Kind::Error:
      return *text_;
  }
  return QString();
}

std::optional<double> CellValue::text_number() const {
  if (kind_ == Kind::Text) return parse_number_text(*text_);
  return std::nullopt;
}

bool CellValue::same_text(const CellValue& a, const CellValue& b) { return *a.text_ == *b.text_; }

CellValue value_from_input(const QString& input) {
  if (input.startsWith('\'')) return CellValue::text(input.mid(1));
  if (const auto number = parse_number_text(input)) return CellValue::number(*number);
  return CellValue::text(input);
}

}  // namespace vemo
