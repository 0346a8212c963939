// Plain test and byte rotations of the scrambled file form.
#include "platform/db/scramble_layout.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <numeric>

namespace vemo {
namespace {

// Both passes sit in one array so the compile-time checks below can walk them alike.
constexpr std::array<RotationPass, 2> kPasses{kScramblePass1, kScramblePass2};

// A pass covers count + 1 bytes from each start, so its last position is start + count. The
// largest over all triples must equal kLayoutLength, which the first static_assert checks.
constexpr int highest_position() {
  int highest = 0;
  for (const RotationPass& pass : kPasses) {
    highest = std::max({highest, pass.p + pass.count, pass.q + pass.count, pass.r + pass.count});
  }
  return highest;
}

// How often each file position (1-based) is touched by the passes.
constexpr std::array<int, kLayoutLength + 1> position_uses() {
  // Index 0 stays unused so a 1-based position indexes the array directly; callers holding 0-based
  // file offsets add one.
  std::array<int, kLayoutLength + 1> uses{};
  for (const RotationPass& pass : kPasses) {
    for (int k = 0; k <= pass.count; ++k) {
      ++uses[pass.p + k];
      ++uses[pass.q + k];
      ++uses[pass.r + k];
    }
  }
  return uses;
}

// No position may be in more than one triple. That makes the passes independent, so their order
// does not matter and rotating one way and then the other gives back every byte.
constexpr bool no_byte_in_two_triples() {
  const auto uses = position_uses();
  return std::all_of(uses.begin(), uses.end(), [](int n) { return n <= 1; });
}

// True when any byte of the pass lies within the first kPlainTestLength positions, the ones the
// plain test sums.
constexpr bool pass_touches_plain_test(const RotationPass& pass) {
  for (int k = 0; k <= pass.count; ++k) {
    for (int position : {pass.p + k, pass.q + k, pass.r + k}) {
      if (position <= kPlainTestLength) return true;
    }
  }
  return false;
}

// These checks run at compile time, so a change to the pass constants that breaks these rules
// fails the build instead of damaging files.
static_assert(highest_position() == kLayoutLength);
static_assert(no_byte_in_two_triples());
static_assert(pass_touches_plain_test(kScramblePass1));
// Pass 2 stays out of the first ten bytes, so pass 1 alone decides the scrambled sum.
static_assert(!pass_touches_plain_test(kScramblePass2));

// p takes r's byte, q takes p's byte, r takes q's byte.
void rotate_from_r(unsigned char& p, unsigned char& q, unsigned char& r) {
  const unsigned char old_p = p;
  p = r;
  r = q;
  q = old_p;
}

// p takes q's byte, q takes r's byte, r takes p's byte.
void rotate_from_q(unsigned char& p, unsigned char& q, unsigned char& r) {
  // This is the inverse of rotate_from_r: running one and then the other on the same triple gives
  // back the original three bytes.
  const unsigned char old_p = p;
  p = q;
  q = r;
  r = old_p;
}

// from_r chooses the direction of the rotation. Positions are 1-based, hence the - 1 when indexing
// file_start.
void run_pass(const RotationPass& pass, bool from_r, unsigned char* file_start) {
  for (int k = 0; k <= pass.count; ++k) {
    unsigned char& p = file_start[pass.p - 1 + k];
    unsigned char& q = file_start[pass.q - 1 + k];
    unsigned char& r = file_start[pass.r - 1 + k];
    from_r ? rotate_from_r(p, q, r) : rotate_from_q(p, q, r);
  }
}

// Gives fewer bytes when the file is shorter, which callers detect by the size.
QByteArray read_head(QFile& file) { return file.read(kLayoutLength); }

std::span<const unsigned char> as_bytes(const QByteArray& bytes) {
  return {reinterpret_cast<const unsigned char*>(bytes.constData()),
          static_cast<std::size_t>(bytes.size())};
}

}  // namespace

// A head shorter than ten bytes sums only what it has, so a short file fails the plain test
// without reading past its end.
int plain_test_sum(std::span<const unsigned char> head) {
  const auto ten = head.first(std::min<std::size_t>(head.size(), kPlainTestLength));
  return std::accumulate(ten.begin(), ten.end(), 0);
}

bool passes_plain_test(std::span<const unsigned char> head) {
  return plain_test_sum(head) == kPlainSum;
}

// The order matters: a head that passes the plain test as it stands is Plain, and no restore is
// tried. Otherwise a copy is restored, leaving head untouched, and passing then means Scrambled.
// For example, a scrambled head sums 681 and its restored copy sums 921.
FileForm head_form(std::span<const unsigned char> head) {
  if (head.size() < static_cast<std::size_t>(kLayoutLength)) return FileForm::Short;
  if (passes_plain_test(head)) return FileForm::Plain;
  std::array<unsigned char, kLayoutLength> restored{};
  std::copy_n(head.begin(), kLayoutLength, restored.begin());
  rotate_bytes(Rotation::Restore, restored, 0);
  return passes_plain_test(restored) ? FileForm::Scrambled : FileForm::Unknown;
}

// offset and length count 0-based file bytes, while uses is 1-based, hence index + 1. A negative
// offset is clamped to 0 and the range is cut at kLayoutLength. Example: offset 15 with length 5
// covers positions 16-20, which no triple holds, so the result is false. A range starting at 4096
// gives false without a single loop step.
bool touches_layout(std::int64_t offset, std::int64_t length) {
  static constexpr auto uses = position_uses();
  const std::int64_t end = std::min<std::int64_t>(offset + length, kLayoutLength);
  for (std::int64_t index = std::max<std::int64_t>(offset, 0); index < end; ++index) {
    if (uses[index + 1] != 0) return true;
  }
  return false;
}

// Each buffer maps file index i to buffer index i - offset. Example: copying from a head at offset
// 0 into a 10-byte window at offset 20, positions 22 and 23 (indexes 21 and 22) land in to[1] and
// to[2]. Rotated positions outside either buffer are skipped.
void copy_rotated_positions(std::span<const unsigned char> from, std::int64_t from_offset,
                            std::span<unsigned char> to, std::int64_t to_offset) {
  static constexpr auto uses = position_uses();
  for (std::int64_t index = 0; index < kLayoutLength; ++index) {
    if (uses[index + 1] == 0) continue;
    const std::int64_t in_from = index - from_offset;
    const std::int64_t in_to = index - to_offset;
    if (in_from < 0 || in_to < 0 || in_from >= static_cast<std::int64_t>(from.size()) ||
        in_to >= static_cast<std::int64_t>(to.size())) {
      continue;
    }
    to[in_to] = from[in_from];
  }
}

// Scramble runs pass 1 with rotate_from_r and pass 2 with rotate_from_q. Restore swaps both
// directions, which undoes each pass.
bool rotate_bytes(Rotation rotation, std::span<unsigned char> bytes, std::int64_t file_offset) {
  if (file_offset != 0 || bytes.size() < static_cast<std::size_t>(kLayoutLength)) {
    // Every triple reaches back to position 1, so only a buffer from the file's start
    // can hold them all.
    return false;
  }
  const bool scramble = rotation == Rotation::Scramble;
  run_pass(kScramblePass1, scramble, bytes.data());
  run_pass(kScramblePass2, !scramble, bytes.data());
  return true;
}

// 0 can never equal kPlainSum, so a missing or unreadable file never passes the plain test.
int plain_test_sum(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  return plain_test_sum(as_bytes(read_head(file)));
}

FileForm file_form(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return FileForm::Short;
  return head_form(as_bytes(read_head(file)));
}

bool rotate_file(Rotation rotation, const QString& path, QString* why) {
  QFile file(path);
  // ExistingOnly makes the open fail on a path that does not exist, so no empty file is created.
  if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
    *why = "cannot open for writing: " + file.errorString();
    return false;
  }
  QByteArray head = read_head(file);
  if (head.size() < kLayoutLength) {
    *why = QString("shorter than %1 bytes").arg(kLayoutLength);
    return false;
  }
  // The result is not checked because the buffer starts at offset 0 and is exactly kLayoutLength
  // long, which rotate_bytes always accepts.
  rotate_bytes(
      rotation,
      {reinterpret_cast<unsigned char*>(head.data()), static_cast<std::size_t>(kLayoutLength)}, 0);
  // Only the head is written back at offset 0; the rest of the file is left as it was.
  if (!file.seek(0) || file.write(head) != kLayoutLength || !file.flush()) {
    *why = "write failed: " + file.errorString();
    return false;
  }
  return true;
}

}  // namespace vemo
