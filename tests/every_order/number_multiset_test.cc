#include "every_order/number_multiset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/bit_layouts.h"

namespace {

// One value, all distinct, repeats of several values, negatives and zero,
// in no order.
const std::vector<std::vector<int64_t>> kMultisets = {
    {7},
    {4, 4},
    {1, 2, 3},
    {2, 2, 2, 2},
    {5, -1, 5, 0, -1, 5},
    {3, 1, 2, 1, 3, 2, 1},
    {8, 7, 6, 5, 4, 3, 2, 1},
};

// The multiset written out apart from the class: its distinct values
// ascending, the copies of each, and a sub-multiset's id from its copies,
// digit i weighing (copies_0 + 1) ... (copies_{i-1} + 1).
struct Digits {
  std::vector<int64_t> values;
  std::vector<int> copies;

  explicit Digits(std::vector<int64_t> nums) {
    std::sort(nums.begin(), nums.end());
    for (size_t i = 0; i < nums.size(); ++i) {
      if (i == 0 || nums[i] != nums[i - 1]) {
        values.push_back(nums[i]);
        copies.push_back(0);
      }
      ++copies.back();
    }
  }
  uint32_t id(const std::vector<int>& digits) const {
    uint32_t id = 0;
    uint32_t weight = 1;
    for (size_t d = 0; d < digits.size(); ++d) {
      id += digits[d] * weight;
      weight *= copies[d] + 1;
    }
    return id;
  }
  // Every digit vector within the bounds, the first digit counting fastest.
  template <typename Visit>
  void for_each_within(const std::vector<int>& bounds, Visit visit) const {
    std::vector<int> digits(bounds.size(), 0);
    for (;;) {
      visit(digits);
      size_t d = 0;
      while (d < digits.size() && digits[d] == bounds[d]) digits[d++] = 0;
      if (d == digits.size()) return;
      ++digits[d];
    }
  }
};

TEST(NumberMultiset, IdsCountTheCopiesOfEachValue) {
  for (const std::vector<int64_t>& nums : kMultisets) {
    NumberMultiset numbers(nums);
    Digits digits(nums);
    ASSERT_EQ(numbers.distinct(), static_cast<int>(digits.values.size()));
    EXPECT_EQ(numbers.size(), static_cast<int>(nums.size()));
    EXPECT_EQ(numbers.whole(), digits.id(digits.copies));
    digits.for_each_within(digits.copies, [&](const std::vector<int>& sub) {
      uint32_t id = digits.id(sub);
      int count = 0;
      for (size_t rank = 0; rank < sub.size(); ++rank) {
        EXPECT_EQ(numbers.copies(id, static_cast<int>(rank)), sub[rank]);
        count += sub[rank];
      }
      EXPECT_EQ(numbers.count(id), count);
    });
    for (int rank = 0; rank < numbers.distinct(); ++rank) {
      std::vector<int> one(digits.copies.size(), 0);
      one[rank] = 1;
      EXPECT_EQ(numbers.id_of_rank(rank), digits.id(one));
      EXPECT_EQ(numbers.rank_of_number(digits.id(one)), rank);
      EXPECT_EQ(numbers.value_of_rank(rank), static_cast<double>(digits.values[rank]));
    }
  }
}

// The splits of every sub-multiset: each pair of a nonempty part within it
// and the nonempty rest, once, the left part ascending; the rest is the
// difference of the ids, no digit borrowing.
TEST(NumberMultiset, SplitsAreEveryPartAndItsRestOnceInOrder) {
  for (const std::vector<int64_t>& nums : kMultisets) {
    NumberMultiset numbers(nums);
    Digits digits(nums);
    digits.for_each_within(digits.copies, [&](const std::vector<int>& whole) {
      uint32_t id = digits.id(whole);
      std::vector<std::pair<uint32_t, uint32_t>> expected;
      digits.for_each_within(whole, [&](const std::vector<int>& left) {
        std::vector<int> right(whole.size());
        for (size_t d = 0; d < whole.size(); ++d) right[d] = whole[d] - left[d];
        uint32_t l = digits.id(left);
        uint32_t r = digits.id(right);
        if (l != 0 && r != 0) expected.push_back({l, r});
      });
      std::sort(expected.begin(), expected.end());
      std::vector<std::pair<uint32_t, uint32_t>> visited;
      numbers.for_each_split(id, [&](uint32_t l, uint32_t r) { visited.push_back({l, r}); });
      ASSERT_EQ(visited, expected) << "id " << id;
      for (auto [l, r] : visited) {
        EXPECT_TRUE(numbers.within(l, id));
        EXPECT_TRUE(numbers.within(r, id));
      }
    });
  }
}

// Every pair of sub-multisets: one is within the other exactly where none
// of its digits is larger, also at the widest digits, sixteen copies of
// one value and sixteen distinct values.
TEST(NumberMultiset, WithinComparesEveryDigit) {
  std::vector<std::vector<int64_t>> multisets = kMultisets;
  multisets.push_back(std::vector<int64_t>(kMaxNumbers, 9));
  multisets.push_back({1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 4, 5, 6, 7, 8});
  for (const std::vector<int64_t>& nums : multisets) {
    NumberMultiset numbers(nums);
    Digits digits(nums);
    std::vector<std::vector<int>> subs;
    digits.for_each_within(digits.copies, [&](const std::vector<int>& sub) { subs.push_back(sub); });
    for (const std::vector<int>& small : subs) {
      for (const std::vector<int>& large : subs) {
        bool within = true;
        for (size_t d = 0; d < small.size(); ++d) within = within && small[d] <= large[d];
        ASSERT_EQ(numbers.within(digits.id(small), digits.id(large)), within)
            << "ids " << digits.id(small) << " and " << digits.id(large);
      }
    }
  }
  // Sixteen distinct values, one digit apart, at the top and the bottom.
  std::vector<int64_t> distinct(kMaxNumbers);
  for (int i = 0; i < kMaxNumbers; ++i) distinct[i] = i;
  NumberMultiset numbers(distinct);
  uint32_t whole = numbers.whole();
  for (int rank = 0; rank < kMaxNumbers; ++rank) {
    uint32_t one = numbers.id_of_rank(rank);
    EXPECT_TRUE(numbers.within(one, whole));
    EXPECT_FALSE(numbers.within(whole, whole - one));
    EXPECT_FALSE(numbers.within(one, whole - one));
    EXPECT_TRUE(numbers.within(0, one));
  }
}

// Every distinct order, as the -r scan takes them (next_permutation over
// the sorted numbers): its key packs the ranks of its values, the first
// most significant; keys rise with the scan, and each key gives its order
// back.
TEST(NumberMultiset, OrderKeysRiseWithTheScanAndGiveTheOrderBack) {
  for (const std::vector<int64_t>& nums : kMultisets) {
    NumberMultiset numbers(nums);
    Digits digits(nums);
    std::vector<int64_t> par = nums;
    std::sort(par.begin(), par.end());
    uint64_t previous = 0;
    bool first = true;
    do {
      uint64_t packed = 0;
      for (int64_t x : par) {
        auto rank =
            std::find(digits.values.begin(), digits.values.end(), x) - digits.values.begin();
        packed = packed << kRankBits | static_cast<uint64_t>(rank);
      }
      uint64_t key = numbers.order_key(par);
      EXPECT_EQ(key, packed);
      EXPECT_EQ(numbers.arrangement_of(key), par);
      if (!first) {
        EXPECT_LT(previous, key);
      }
      previous = key;
      first = false;
    } while (std::next_permutation(par.begin(), par.end()));
  }
}

// Sixteen numbers, the most an order key holds: the first number's rank
// stands in the top bits and comes back.
TEST(NumberMultiset, SixteenNumbersFillTheirOrderKey) {
  std::vector<int64_t> par;
  for (int64_t i = 15; i >= 0; --i) par.push_back(i * 3 - 20);
  NumberMultiset numbers(par);
  uint64_t key = numbers.order_key(par);
  EXPECT_EQ(key >> (64 - kRankBits), 15u);
  EXPECT_EQ(key & ((uint64_t{1} << kRankBits) - 1), 0u);
  EXPECT_EQ(numbers.arrangement_of(key), par);
}

}  // namespace
