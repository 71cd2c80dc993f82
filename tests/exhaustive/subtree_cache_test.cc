#include "exhaustive/subtree_cache.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Tables of up to 4 entries are small; large ones share 64 entries' worth
// of bytes.
const uint64_t kSmallMax = 4;
const uint64_t kLargeEntries = 16;
const uint64_t kBudget = 4 * kLargeEntries * sizeof(double);

TEST(SubtreeCache, SmallTablesStayWhateverComesAfter) {
  SubtreeCache cache(kSmallMax, kBudget);
  cache.start_grouping();
  double* small = cache.make(1, kSmallMax);
  small[0] = 42;
  for (uint64_t key = 100; key < 120; ++key) {
    cache.start_grouping();
    cache.make(key, kLargeEntries);
  }
  EXPECT_EQ(cache.find(1), small);
  EXPECT_EQ(cache.find(1)[0], 42);
}

// Past the budget the large tables that served longest ago make way, and
// their storage serves the next table of their size.
TEST(SubtreeCache, LargeTablesMakeWayLeastRecentlyUsedFirst) {
  SubtreeCache cache(kSmallMax, kBudget);
  double* first = nullptr;
  for (uint64_t key = 10; key < 14; ++key) {
    cache.start_grouping();
    double* made = cache.make(key, kLargeEntries);
    if (key == 10) first = made;
  }
  cache.start_grouping();
  ASSERT_NE(cache.find(10), nullptr);  // 10 served last, 11 is now the oldest
  double* fifth = cache.make(14, kLargeEntries);
  EXPECT_EQ(cache.find(11), nullptr);
  EXPECT_NE(cache.find(10), nullptr);
  EXPECT_NE(cache.find(14), nullptr);
  EXPECT_NE(fifth, first) << "a table in use keeps its storage";
}

// Tables of the grouping under way are never retired, even past the
// budget: pointers to them are in use.
TEST(SubtreeCache, TablesOfTheCurrentGroupingStay) {
  SubtreeCache cache(kSmallMax, kBudget);
  cache.start_grouping();
  std::vector<double*> made;
  for (uint64_t key = 20; key < 28; ++key) {
    made.push_back(cache.make(key, kLargeEntries));
    made.back()[kLargeEntries - 1] = static_cast<double>(key);
  }
  for (uint64_t key = 20; key < 28; ++key) {
    ASSERT_EQ(cache.find(key), made[key - 20]);
    EXPECT_EQ(cache.find(key)[kLargeEntries - 1], static_cast<double>(key));
  }
}

TEST(SubtreeCache, RetiredTablesAreGone) {
  SubtreeCache cache(kSmallMax, kBudget);
  cache.start_grouping();
  cache.make(1, 2);
  cache.make(2, kLargeEntries);
  cache.make(3, 2);
  cache.retire_if([](uint64_t key) { return key != 3; });
  EXPECT_EQ(cache.find(1), nullptr);
  EXPECT_EQ(cache.find(2), nullptr);
  EXPECT_NE(cache.find(3), nullptr);
}

}  // namespace
