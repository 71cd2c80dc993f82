#include "every_order/order_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

OrderPrefix prefix_of(std::initializer_list<int> ranks) {
  OrderPrefix prefix;
  for (int rank : ranks) prefix = prefix.then(rank);
  return prefix;
}

// The key of every order of the numbers, in the order the -r scan steps
// through them.
std::vector<uint64_t> every_order_key(const NumberMultiset& numbers, std::vector<int64_t> nums) {
  std::sort(nums.begin(), nums.end());
  std::vector<uint64_t> keys;
  do {
    keys.push_back(numbers.order_key(nums));
  } while (std::next_permutation(nums.begin(), nums.end()));
  return keys;
}

TEST(OrderWindow, SplitWindowsCoverEachOrderOnceInOrder) {
  NumberMultiset numbers({3, 1, 3, 2});
  // From the order 1 3 2 3 on: windows by first number 1, 2, 3.
  uint64_t from = numbers.order_key(std::vector<int64_t>{1, 3, 2, 3});
  std::vector<OrderWindow> windows = split_window(numbers, {{}, from});
  ASSERT_EQ(windows.size(), 3u);
  EXPECT_EQ(windows[0].prefix, prefix_of({0}));
  EXPECT_EQ(windows[2].prefix, prefix_of({2}));
  // Within 1 …, the orders 1 2 … end below the first one kept.
  std::vector<OrderWindow> under_one = split_window(numbers, windows[0]);
  ASSERT_EQ(under_one.size(), 1u);
  EXPECT_EQ(under_one[0].prefix, prefix_of({0, 2}));
  EXPECT_TRUE(split_window(numbers, {prefix_of({0, 2, 1, 2}), from}).empty());
}

}  // namespace

namespace {

// Each order's share is its place among every order, counted by stepping
// through them as the -r scan does.
TEST(OrderWindow, ShareOfOrdersIsThePlaceOfTheOrder) {
  for (std::vector<int64_t> nums : std::vector<std::vector<int64_t>>{
           {1, 2, 3, 4}, {3, 1, 3, 2, 1}, {5, 5, 5}, {-2, 0, 7, 7, 7, 9}}) {
    NumberMultiset numbers(nums);
    std::vector<uint64_t> keys = every_order_key(numbers, nums);
    for (size_t i = 0; i < keys.size(); ++i) {
      EXPECT_DOUBLE_EQ(share_of_orders_through(numbers, keys[i]),
                       static_cast<double>(i + 1) / static_cast<double>(keys.size()));
    }
  }
}

}  // namespace

namespace {

// A window's share is the count of the orders it holds, from its `from` on
// and beginning with its prefix, among every order.
TEST(OrderWindow, ShareOfWindowCountsItsOrders) {
  std::vector<int64_t> nums = {3, 1, 3, 2, 1};
  NumberMultiset numbers(nums);
  std::vector<uint64_t> keys = every_order_key(numbers, nums);
  for (uint64_t from : {keys[0], keys[7], keys[18], keys.back()}) {
    std::vector<OrderWindow> windows = {{{}, from}};
    for (const OrderWindow& first : split_window(numbers, {{}, from})) {
      windows.push_back(first);
      for (const OrderWindow& second : split_window(numbers, first)) windows.push_back(second);
    }
    for (const OrderWindow& window : windows) {
      double held = 0;
      for (uint64_t key : keys) held += key >= from && window.prefix.begins(key, numbers.size());
      EXPECT_DOUBLE_EQ(share_of_window(numbers, window), held / static_cast<double>(keys.size()))
          << "prefix of " << window.prefix.length << ", from " << from;
    }
  }
}

}  // namespace
