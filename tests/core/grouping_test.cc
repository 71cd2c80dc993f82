/*
 * Checks the stepping from one grouping row to the next, and the tree a row stands for. The
 * stepped rows must match the reference tables cut down to one row per tree, and their number must
 * match the Catalan numbers. Trees are compared as bracketed text.
 */
#include "core/grouping.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "reference_search.h"

namespace {

// Recurses from the given node; a negative left marks a leaf, printed as its lo.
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

// The first order row of every grouping, in row order, is exactly what the
// stepping visits.
TEST(Grouping, VisitsTheFirstRowOfEachGroupingInRowOrder) {
  for (int n = 2; n <= 8; ++n) {
    ReferenceTables tables = build_reference_tables(n);
    std::vector<std::vector<int>> firsts;
    std::set<std::string> seen;
    for (const auto& entries : tables.order_slice) {
      // For n = 4, rows 0 1 0 and 2 0 0 both give ((0 1) (2 3)); insert refuses the later one, so
      // the first stays.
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
  // Indexed by n - 1: four numbers have catalan[3] = 5 groupings. The last entry serves n = 10.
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

}  // namespace
