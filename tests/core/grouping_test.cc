#include "core/grouping.h"
#include "core/row_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "reference_search.h"

namespace {

std::string shape(const Tree& tree, int index) {
  const TreeNode& node = tree.nodes[index];
  if (node.left < 0) return std::to_string(node.lo);
  std::string text = "(";
  text += shape(tree, node.left) + " " + shape(tree, node.right);
  return text + ")";
}

std::vector<int> as_row(const std::vector<int64_t>& entries) {
  return std::vector<int>(entries.begin(), entries.end());
}

// Every grouping's code for n numbers, ascending.
std::vector<uint64_t> codes_of(int n) {
  std::vector<uint64_t> codes;
  std::vector<int> row = first_grouping_row(n);
  do codes.push_back(row_code(row));
  while (next_grouping_row(&row, n));
  return codes;
}

// The first order row of every grouping, in row order, is exactly what the
// stepping visits.
TEST(Grouping, VisitsTheFirstRowOfEachGroupingInRowOrder) {
  for (int n = 2; n <= 8; ++n) {
    ReferenceTables tables = build_reference_tables(n);
    std::vector<std::vector<int>> firsts;
    std::set<std::string> seen;
    for (const auto& entries : tables.order_slice) {
      if (seen.insert(shape(tree_of_row(as_row(entries), n), tree_of_row(as_row(entries), n).root))
              .second) {
        firsts.push_back(as_row(entries));
      }
    }
    std::vector<std::vector<int>> visited;
    std::vector<int> row = first_grouping_row(n);
    do visited.push_back(row);
    while (next_grouping_row(&row, n));
    EXPECT_EQ(visited, firsts) << n;
  }
}

TEST(Grouping, CountsAreCatalanNumbers) {
  const size_t catalan[] = {1, 1, 2, 5, 14, 42, 132, 429, 1430, 4862};
  for (int n = 2; n <= 10; ++n) {
    std::vector<int> row = first_grouping_row(n);
    size_t count = 0;
    do ++count;
    while (next_grouping_row(&row, n));
    EXPECT_EQ(count, catalan[n - 1]) << n;
  }
}

TEST(Grouping, TreeOfRowFollowsTheCombiningSteps) {
  // a b c d: row 1 (0 1 0) is (a b)(c d); row 2 (1 0 0) is (a (b c)) d.
  EXPECT_EQ(shape(tree_of_row({0, 1, 0}, 4), tree_of_row({0, 1, 0}, 4).root), "((0 1) (2 3))");
  EXPECT_EQ(shape(tree_of_row({1, 0, 0}, 4), tree_of_row({1, 0, 0}, 4).root), "((0 (1 2)) 3)");
  EXPECT_EQ(shape(tree_of_row({2, 1, 0}, 4), tree_of_row({2, 1, 0}, 4).root), "(0 (1 (2 3)))");
}

// A window of row codes hands each side of a split a share that keeps every
// pair whose joined code falls in the window, and no side a code it cannot
// have: checked over every pair of groupings of the two sides.
TEST(Grouping, CodeSharesKeepEveryJoinedCodeInTheRange) {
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
        CodeShares shares = split_codes(codes, left, right);
        for (uint64_t a : lefts) {
          for (uint64_t b : rights) {
            if (!codes.contains(join_row_codes(a, b, right))) continue;
            EXPECT_TRUE(shares.left.contains(a) && shares.right.contains(b))
                << left << "+" << right << " numbers, codes " << codes.lo << ".." << codes.hi;
          }
        }
      }
      // One joined code: one code a side.
      for (uint64_t a : lefts) {
        for (uint64_t b : rights) {
          uint64_t code = join_row_codes(a, b, right);
          CodeShares shares = split_codes({code, code}, left, right);
          EXPECT_EQ(shares.left.lo, a);
          EXPECT_EQ(shares.left.hi, a);
          if (right > 1) {
            EXPECT_EQ(shares.right.lo, b);
            EXPECT_EQ(shares.right.hi, b);
          }
        }
      }
    }
  }
  EXPECT_TRUE(split_codes({}, 3, 4).left.whole());
}

}  // namespace
