#include "written_alike.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "formula.h"
#include "operator_row.h"

namespace {

// The guarded value of a tree's formula, step by step down the tree.
DoubleResult tree_value(const Tree& tree, int index, const std::vector<double>& par, uint64_t ope) {
  const TreeNode& node = tree.nodes[index];
  if (node.left < 0) return {par[node.lo], true};
  DoubleResult l = tree_value(tree, node.left, par, ope);
  DoubleResult r = tree_value(tree, node.right, par, ope);
  if (!l.result || !r.result) return {0.0, false};
  int n = static_cast<int>(par.size());
  return apply_operator(operator_of_gap(ope, gap_of(tree, node), n), l.num, r.num);
}

DoubleResult tree_value(const Tree& tree, const std::vector<double>& par, uint64_t ope) {
  return tree_value(tree, tree.root, par, ope);
}

// Over every grouping and operator row of up to seven numbers: the first
// grouping written alike writes the same text, and no grouping before it in
// the search's order does. Without divisions, leaning left is exactly being
// first, and every grouping written alike gives the same exact value.
TEST(WrittenAlike, FindsTheFirstGroupingThatWritesTheSameText) {
  for (int n = 2; n <= 7; ++n) {
    std::vector<int64_t> par;
    for (int i = 0; i < n; ++i) par.push_back(i + 1);
    std::vector<std::string> numbers = number_texts(par);
    std::vector<double> values(par.begin(), par.end());
    values[n / 2] = 0.0;  // some divisions fail
    std::vector<Tree> trees;
    std::map<std::vector<int>, size_t> index_of_row;
    std::vector<int> row = first_grouping_row(n);
    do {
      index_of_row[row] = trees.size();
      trees.push_back(tree_of_row(row, n));
      ASSERT_EQ(first_order_row(trees.back()), row);
    } while (next_grouping_row(&row, n));
    for (uint64_t ope = 0; ope < operator_rows(n); ++ope) {
      std::map<std::string, size_t> first_of_text;
      for (size_t g = 0; g < trees.size(); ++g) {
        std::string text = formula_text(trees[g], numbers, ope, false);
        size_t first = first_of_text.emplace(text, g).first->second;
        Tree alike;
        DoubleResult value = first_written_alike(trees[g], ope, values, &alike);
        DoubleResult expected = tree_value(alike, values, ope);
        ASSERT_EQ(value.result, expected.result);
        if (value.result) {
          ASSERT_EQ(value.num, expected.num);
        }
        ASSERT_EQ(formula_text(alike, numbers, ope, false), text);
        ASSERT_EQ(index_of_row.at(first_order_row(alike)), first) << text;
        ASSERT_EQ(same_grouping(alike, trees[g]), first == g) << text;
        bool leaning = leans_left(lean_plan(trees[g]), ope);
        if (leaning) {
          ASSERT_EQ(first, g) << text;
        }
        if (!has_division(ope, n)) {
          ASSERT_EQ(leaning, first == g) << text;
          ASSERT_EQ(tree_value(trees[g], values, ope).num, value.num) << text;
        }
      }
    }
  }
}

// (a÷b)×c is first of a÷b×c; its value is guarded and rounds as IEEE does.
TEST(WrittenAlike, ValueOfTheFirstGrouping) {
  Tree right = tree_of_row({1, 0}, 3);  // a÷(b×c)
  uint64_t div_mul = join_rows(0, kDiv, kMul, 4);
  Tree first;
  EXPECT_EQ(first_written_alike(right, div_mul, {1, 3, 3}, &first).num, 1.0);
  EXPECT_EQ(first_order_row(first), (std::vector<int>{0, 0}));
  EXPECT_NE(first_written_alike(right, div_mul, {1, 49, 49}, &first).num, 1.0);
  EXPECT_FALSE(first_written_alike(right, div_mul, {1, 0, 3}, &first).result);
}

}  // namespace
