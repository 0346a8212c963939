// Cell values and the typed-input rules.
#include "platform/sheet/cell_value.h"

#include "platform/text/number_text.h"

#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace vemo {

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEMO_CHECKED_BOXES 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VEMO_CHECKED_BOXES)
// The sanitizer sees every box as an allocation of its own.
void* take_box() { return ::operator new(sizeof(QString)); }
void give_back_box(void* box) { ::operator delete(box); }
#else
// A text cell's string lives in a box of its own. A report makes a hundred thousand of
// them in a row without freeing any, which the general allocator serves slowly; they come
// from chunks instead. Each thread keeps its own list of freed boxes (a box freed on
// another thread joins that thread's list). Chunks are never given back: freed boxes are
// reused.
union Box {
  Box* next_free;
  alignas(QString) unsigned char bytes[sizeof(QString)];
};
constexpr std::size_t kBoxesPerChunk = 4096;

thread_local Box* free_boxes = nullptr;
thread_local Box* fresh = nullptr;
thread_local Box* fresh_end = nullptr;

Box* new_chunk() {
  static std::mutex mutex;
  // Kept reachable for leak checkers; never destroyed.
  static auto* chunks = new std::vector<std::unique_ptr<Box[]> >();
  const std::lock_guard lock(mutex);
  chunks->push_back(std::make_unique_for_overwrite<Box[]>(kBoxesPerChunk));
  return chunks->back().get();
}

void* take_box() {
  if (Box* box = free_boxes) {
    free_boxes = box->next_free;
    return box;
  }
  if (fresh == fresh_end) {
    fresh = new_chunk();
    fresh_end = fresh + kBoxesPerChunk;
  }
  return fresh++;
}

void give_back_box(void* box) {
  Box* b = static_cast<Box*>(box);
  b->next_free = free_boxes;
  free_boxes = b;
}
#endif

QString* new_text(const QString& text) { return new (take_box()) QString(text); }

}  // namespace

void CellValue::copy_text(const CellValue& other) { text_ = new_text(*other.text_); }

CellValue& CellValue::operator=(const CellValue& other) {
  if (this != &other) *this = CellValue(other);
  return *this;
}

void CellValue::delete_text() {
  text_->~QString();
  give_back_box(text_);
}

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
  value.text_ = new_text(t);
  return value;
}

CellValue CellValue::error(const QString& code) {
  CellValue value;
  value.kind_ = Kind::Error;
  value.text_ = new_text(code);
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
