// The flat map behind the dependency graph, against std::map under inserts and erases.
#include "platform/sheet/cell_key_map.h"

#include "platform/sheet/dependency_graph.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace vemo {
namespace {

// A value that counts how often the map moves it.
struct Moved {
  static inline int moves = 0;
  Moved() = default;
  Moved(Moved&&) noexcept { ++moves; }
  Moved& operator=(Moved&&) noexcept {
    ++moves;
    return *this;
  }
};

// Cells of a few columns and a few hundred rows: keys of one column differ only in their
// upper half, and long runs of neighbouring slots form, which erasing must keep reachable.
TEST(CellKeyMap, AgreesWithAnOrderedMapThroughInsertsAndErases) {
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int> row(1, 400);
  std::uniform_int_distribution<int> col(1, 4);
  std::uniform_int_distribution<int> action(0, 9);
  CellKeyMap<int> map;
  std::map<std::uint64_t, int> expected;
  for (int step = 0; step < 60000; ++step) {
    const std::uint64_t key = cell_key({row(random), col(random)});
    const int a = action(random);
    // Erases come in waves, so the map shrinks to nothing and grows again.
    const bool erasing = (step / 5000) % 2 == 1;
    if (a < (erasing ? 7 : 3)) {
      map.erase(key);
      expected.erase(key);
    } else {
      map[key] += step;
      expected[key] += step;
    }
    if (step % 997 == 0) {
      ASSERT_EQ(map.size(), expected.size()) << "step " << step;
      for (int r = 1; r <= 400; ++r)
        for (int c = 1; c <= 4; ++c) {
          const std::uint64_t k = cell_key({r, c});
          const auto it = expected.find(k);
          const int* found = map.find(k);
          ASSERT_EQ(found != nullptr, it != expected.end()) << r << "," << c << " step " << step;
          if (found) {
            ASSERT_EQ(*found, it->second) << r << "," << c << " step " << step;
          }
        }
    }
  }
}

TEST(CellKeyMap, ReserveKeepsWhatIsThereAndClearEmpties) {
  CellKeyMap<int> map;
  EXPECT_EQ(map.find(cell_key({1, 1})), nullptr);
  map.erase(cell_key({1, 1}));  // erasing from an empty map is harmless
  for (int r = 1; r <= 20; ++r) map[cell_key({r, 2})] = r;
  map.reserve(5000);
  for (int r = 1; r <= 20; ++r) ASSERT_EQ(*map.find(cell_key({r, 2})), r);
  EXPECT_FALSE(map.contains(cell_key({21, 2})));
  map.clear();
  EXPECT_TRUE(map.empty());
  EXPECT_FALSE(map.contains(cell_key({1, 2})));
  map[cell_key({3, 3})] = 7;
  EXPECT_EQ(*map.find(cell_key({3, 3})), 7);
}

// A formula copied cell by cell asks for room for one key more each time. Were each such
// request met exactly, every copy would move all entries before it: thousands of lines
// would move millions of values.
TEST(CellKeyMap, RoomForOneMoreAtATimeGrowsGeometrically) {
  constexpr int kKeys = 5000;
  CellKeyMap<Moved> map;
  Moved::moves = 0;
  for (int r = 1; r <= kKeys; ++r) {
    map.reserve(map.size() + 1);
    map[cell_key({r, 3})];
  }
  EXPECT_EQ(map.size(), std::size_t{kKeys});
  EXPECT_LE(Moved::moves, 2 * kKeys);
}

}  // namespace
}  // namespace vemo
