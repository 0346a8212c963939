// A map from cell keys to small values: the lookups the dependency graph makes per cell.
#pragma once

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

namespace vemo {

// Open addressing with linear probing over (key, entry index) slots, and the entries in one
// dense vector. A report copies a formula down thousands of rows, each copy adding a few
// keys: a lookup or insert is a hash, a probe or two and no allocation of its own.
template <typename V>
class CellKeyMap {
 public:
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

  const V* find(std::uint64_t key) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[probe(key)];
    return slot.entry == kFree ? nullptr : &entries_[slot.entry].second;
  }
  V* find(std::uint64_t key) { return const_cast<V*>(std::as_const(*this).find(key)); }
  bool contains(std::uint64_t key) const { return find(key) != nullptr; }

  // The value of `key`, a default one inserted when there was none.
  V& operator[](std::uint64_t key) {
    if ((entries_.size() + 1) * 2 > slots_.size())
      rehash(std::max<std::size_t>(16, slots_.size() * 2));
    Slot& slot = slots_[probe(key)];
    if (slot.entry == kFree) {
      slot = {key, static_cast<std::uint32_t>(entries_.size())};
      entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                            std::forward_as_tuple());
    }
    return entries_[slot.entry].second;
  }

  void erase(std::uint64_t key) {
    if (slots_.empty()) return;
    std::size_t hole = probe(key);
    const std::uint32_t entry = slots_[hole].entry;
    if (entry == kFree) return;
    // The last entry fills the gap in the dense vector.
    const auto last = static_cast<std::uint32_t>(entries_.size() - 1);
    if (entry != last) {
      entries_[entry] = std::move(entries_[last]);
      slots_[probe(entries_[entry].first)].entry = entry;
    }
    entries_.pop_back();
    // Later slots of the same run move back, so that no lookup stops at the hole too early.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t next = (hole + 1) & mask; slots_[next].entry != kFree;
         next = (next + 1) & mask) {
      const std::size_t home = home_of(slots_[next].key);
      // The slot may move only if its home is not cyclically within (hole, next].
      const bool stays =
          hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
      if (stays) continue;
      slots_[hole] = slots_[next];
      hole = next;
    }
    slots_[hole] = {};
  }

  void clear() {
    slots_.clear();
    entries_.clear();
    shift_ = 64;
  }

  // Room for `count` keys in all, so that a bulk insert does not rehash on the way. The
  // entries grow at least twofold too: a formula copied cell by cell asks for one key more
  // each time, and room for exactly that would move every entry on every copy.
  void reserve(std::size_t count) {
    std::size_t capacity = std::max<std::size_t>(16, slots_.size());
    while (count * 2 > capacity) capacity *= 2;
    if (capacity > slots_.size()) rehash(capacity);
    if (count > entries_.capacity()) entries_.reserve(std::max(count, entries_.capacity() * 2));
  }

 private:
  static constexpr std::uint32_t kFree = 0xffffffffu;
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t entry = kFree;
  };

  // Fibonacci hashing: the keys of one column differ only in their upper half, which the
  // multiplication spreads over the bits kept.
  std::size_t home_of(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ull) >> shift_);
  }
  // The slot holding `key`, or the free slot where it belongs.
  std::size_t probe(std::uint64_t key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = home_of(key);
    while (slots_[i].entry != kFree && slots_[i].key != key) i = (i + 1) & mask;
    return i;
  }
  void rehash(std::size_t capacity) {
    int bits = 0;
    while ((std::size_t{1} << bits) < capacity) ++bits;
    slots_.assign(std::size_t{1} << bits, Slot{});
    shift_ = 64 - bits;
    for (std::uint32_t i = 0; i < entries_.size(); ++i)
      slots_[probe(entries_[i].first)] = {entries_[i].first, i};
  }

  std::vector<Slot> slots_;  // a power of two in size, at most half used
  std::vector<std::pair<std::uint64_t, V>> entries_;
  int shift_ = 64;
};

}  // namespace vemo
