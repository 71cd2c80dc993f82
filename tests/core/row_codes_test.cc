#include "core/row_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/grouping.h"

namespace {

// Every grouping's code for n numbers, ascending.
std::vector<uint64_t> codes_of(int n) {
  std::vector<uint64_t> codes;
  std::vector<int> row = first_grouping_row(n);
  do codes.push_back(row_code(row));
  while (next_grouping_row(&row, n));
  return codes;
}

// A window of row codes hands each side of a split a part that keeps every
// pair whose joined code falls in the window, and no side a code it cannot
// have: checked over every pair of groupings of the two sides.
TEST(RowCodes, SharesKeepEveryJoinedCodeInTheRange) {
  std::mt19937_64 random(3);
  for (int left = 1; left <= 5; ++left) {
    for (int right = 1; right <= 5; ++right) {
      std::vector<uint64_t> lefts = codes_of(left);
      std::vector<uint64_t> rights = codes_of(right);
      std::vector<uint64_t> joined;
      for (uint64_t a : lefts) {
        for (uint64_t b : rights) joined.push_back(join_row_codes(a, b, right));
      }
      std::sort(joined.begin(), joined.end());
      for (int trial = 0; trial < 200; ++trial) {
        // Ends at joined codes, one past them, or anywhere.
        auto end = [&] {
          uint64_t code = joined[random() % joined.size()];
          switch (random() % 3) {
            case 0:
              return code;
            case 1:
              return code + 1;
            default:
              return random() % (joined.back() + 2);
          }
        };
        CodeRange codes{end(), end()};
        if (codes.empty()) std::swap(codes.lo, codes.hi);
        SideCodes sides = split_codes(codes, left, right);
        for (uint64_t a : lefts) {
          for (uint64_t b : rights) {
            if (!codes.contains(join_row_codes(a, b, right))) continue;
            EXPECT_TRUE(sides.left.contains(a) && sides.right.contains(b))
                << left << "+" << right << " numbers, codes " << codes.lo << ".." << codes.hi;
          }
        }
      }
      // One joined code: one code a side.
      for (uint64_t a : lefts) {
        for (uint64_t b : rights) {
          uint64_t code = join_row_codes(a, b, right);
          SideCodes sides = split_codes({code, code}, left, right);
          EXPECT_EQ(sides.left.lo, a);
          EXPECT_EQ(sides.left.hi, a);
          if (right > 1) {
            EXPECT_EQ(sides.right.lo, b);
            EXPECT_EQ(sides.right.hi, b);
          }
        }
      }
    }
  }
  EXPECT_TRUE(split_codes({}, 3, 4).left.whole());
}

}  // namespace
