#include "core/arrangements.h"

#include <gtest/gtest.h>

#include "reference_search.h"

namespace {

using Numbers = std::vector<int64_t>;

std::vector<Numbers> arrangements(const Numbers& nums, bool rand_flag) {
  std::vector<Numbers> seen;
  for_each_arrangement(nums, rand_flag, [&seen](const Numbers& par) {
    seen.push_back(par);
    return true;
  });
  return seen;
}

TEST(Arrangements, ExamplesInScanOrder) {
  EXPECT_EQ(arrangements({5, 3}, true), (std::vector<Numbers>{{3, 5}, {5, 3}}));
  EXPECT_EQ(arrangements({3, 1, 2}, false), (std::vector<Numbers>{{3, 1, 2}}));
  EXPECT_EQ(
      arrangements({3, 1, 2}, true),
      (std::vector<Numbers>{{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}}));
  EXPECT_EQ(arrangements({1, 1, 2}, true), (std::vector<Numbers>{{1, 1, 2}, {1, 2, 1}, {2, 1, 1}}));
  EXPECT_EQ(arrangements({2, 2, 2}, true), (std::vector<Numbers>{{2, 2, 2}}));
  EXPECT_EQ(arrangements({7, -2, 0}, true),
            (std::vector<Numbers>{
                {-2, 0, 7}, {-2, 7, 0}, {0, -2, 7}, {0, 7, -2}, {7, -2, 0}, {7, 0, -2}}));
}

// The direct enumeration yields what the item-number scan with its text
// record of searched arrangements yields.
TEST(Arrangements, SameSequenceAsTheItemNumberScan) {
  const Numbers cases[] = {
      {4, 4},
      {0, 0, 0},
      {1, 2, 2, 1},
      {-1, 0, 1, 0},
      {3, -3, 3, -3, 0},
      {10, 1, 10, 1, 2},
      {5, 4, 3, 2, 1, 0},
      {-7, 0, 0, -7, 12, 12},
      {1, 11, 1, 11},  // keys "1 11 " and "11 1 " must stay apart
      {9, -9, 99, -99, 9, 0, 1},
  };
  for (const Numbers& nums : cases) {
    EXPECT_EQ(arrangements(nums, true), reference_arrangements(nums, true));
    EXPECT_EQ(arrangements(nums, false), reference_arrangements(nums, false));
  }
}

// The count of distinct orders is the count the enumeration makes, and
// stays exact in a double far past 64 bits of orders.
TEST(Arrangements, DistinctOrdersCountsTheEnumeration) {
  const std::pair<Numbers, std::vector<int>> cases[] = {
      {{4, 4}, {2}},
      {{1, 2, 2, 1}, {2, 2}},
      {{3, -3, 3, -3, 0}, {2, 1, 2}},
      {{-7, 0, 0, -7, 12, 12}, {2, 2, 2}},
      {{9, -9, 99, -99, 9, 0, 1}, {1, 1, 1, 1, 2, 1}},
  };
  for (const auto& [nums, copies] : cases) {
    EXPECT_EQ(distinct_orders(copies), static_cast<double>(arrangements(nums, true).size()));
  }
  EXPECT_EQ(distinct_orders({}), 1.0);
  EXPECT_EQ(distinct_orders(std::vector<int>(16, 1)), 20922789888000.0);  // 16!
  EXPECT_EQ(distinct_orders({8, 8}), 12870.0);
}

TEST(Arrangements, StopsWhenTheSearchSaysSo) {
  int calls = 0;
  for_each_arrangement({1, 2, 3}, true, [&calls](const Numbers&) { return ++calls < 2; });
  EXPECT_EQ(calls, 2);
}

TEST(ItemNumberBounds, SmallCounts) {
  ItemNumberBounds three = item_number_bounds(3, true);
  EXPECT_TRUE(three.ok);
  EXPECT_EQ(three.min_item_number, 27);
  EXPECT_EQ(three.max_item_number, 57);
  ItemNumberBounds typed = item_number_bounds(3, false);
  EXPECT_EQ(typed.max_item_number, 27);
  ItemNumberBounds two = item_number_bounds(2, true);
  EXPECT_EQ(two.min_item_number, 5);
  EXPECT_EQ(two.max_item_number, 7);
  ItemNumberBounds nine = item_number_bounds(9, true);
  EXPECT_EQ(nine.min_item_number, 123456789);
  EXPECT_EQ(nine.max_item_number, 987654321);
}

TEST(ItemNumberBounds, TooManyNumbers) {
  for (int64_t count = 2; count <= 15; ++count) {
    EXPECT_TRUE(item_number_bounds(count, false).ok) << count;
    EXPECT_TRUE(item_number_bounds(count, true).ok) << count;
  }
  EXPECT_TRUE(item_number_bounds(16, false).ok);
  EXPECT_FALSE(item_number_bounds(16, true).ok);
  EXPECT_FALSE(item_number_bounds(17, false).ok);
  EXPECT_FALSE(item_number_bounds(17, true).ok);
  EXPECT_FALSE(item_number_bounds(100, false).ok);
}

}  // namespace
