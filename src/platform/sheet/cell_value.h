// What a cell holds: nothing, a number, a text or an error value such as #DIV/0!.
#pragma once

#include <QString>

#include <optional>

namespace vemo {

class CellValue {
 public:
  enum class Kind : unsigned char { Empty, Number, Text, Error };

  CellValue() = default;
  // Copies, moves and destruction are inline: cells move whenever a row of them grows, and
  // formulas copy the numbers they read.
  CellValue(const CellValue& other) : kind_(other.kind_) {
    if (other.holds_text()) {
      copy_text(other);
    } else {
      number_ = other.number_;
    }
  }
  CellValue(CellValue&& other) noexcept { take(other); }
  CellValue& operator=(const CellValue& other);
  CellValue& operator=(CellValue&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ~CellValue() {
    if (holds_text()) delete_text();
  }

  static CellValue number(double v);
  static CellValue text(const QString& t);
  static CellValue error(const QString& code);  // "#VALUE!", "#REF!", "#DIV/0!", "#NAME?", "#CIRC!"

  Kind kind() const { return kind_; }
  bool is_empty() const { return kind_ == Kind::Empty; }
  bool is_number() const { return kind_ == Kind::Number; }
  bool is_text() const { return kind_ == Kind::Text; }
  bool is_error() const { return kind_ == Kind::Error; }

  double as_number() const { return is_number() ? number_ : 0; }  // 0 unless a number
  // The value as text: numbers through number_text(), errors as their code, empty as "".
  QString to_text() const;
  // A number, or a text that reads as one; empty counts 0. Nothing for other texts and errors.
  std::optional<double> to_number() const {
    if (kind_ == Kind::Number) return number_;
    if (kind_ == Kind::Empty) return 0.0;
    return text_number();
  }

  friend bool operator==(const CellValue& a, const CellValue& b) {
    if (a.kind_ != b.kind_) return false;
    if (a.kind_ == Kind::Number) return a.number_ == b.number_;
    return !a.holds_text() || same_text(a, b);
  }

 private:
  bool holds_text() const { return kind_ == Kind::Text || kind_ == Kind::Error; }
  void delete_text();
  void copy_text(const CellValue& other);
  static bool same_text(const CellValue& a, const CellValue& b);
  std::optional<double> text_number() const;  // to_number() of a text or an error
  void release() {
    if (holds_text()) delete_text();
    kind_ = Kind::Empty;
    number_ = 0;
  }
  // Into an empty value; `other` is left empty.
  void take(CellValue& other) noexcept {
    kind_ = other.kind_;
    if (other.holds_text()) {
      text_ = other.text_;
    } else {
      number_ = other.number_;
    }
    other.kind_ = Kind::Empty;
    other.number_ = 0;
  }

  // Sixteen bytes: a sheet holds millions of these, most of them numbers. A text (or an
  // error code) lives on the heap, so a number carries no empty string beside it.
  Kind kind_ = Kind::Empty;
  union {
    double number_ = 0;
    QString* text_;  // owned, for Text and Error
  };
};

// Typed-input rules: a text that reads as a number becomes that number, a leading "'" keeps
// the rest as text, the empty text empties the cell. Formulas are handled by the sheet.
CellValue value_from_input(const QString& input);

}  // namespace vemo
