#include "formula/written_alike.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/exact_integer.h"
#include "core/operator_row.h"
#include "formula/formula.h"
#include "formula_helpers.h"

namespace {

// Over every grouping and operator row of up to seven numbers: the first
// grouping written alike writes the same text, and no grouping before it in
// the search's order does. Without divisions, leaning left is exactly being
// first, and every grouping written alike gives the same exact value.
TEST(WrittenAlike, FindsTheFirstGroupingThatWritesTheSameText) {
  for (int n = 2; n <= 7; ++n) {
    std::vector<int64_t> par;
    for (int i = 0; i < n; ++i) par.push_back(i + 1);
    NumberTexts numbers = number_texts(par);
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
    for (uint64_t ope_index = 0; ope_index < operator_rows(n); ++ope_index) {
      std::map<std::string, size_t> first_of_text;
      for (size_t g = 0; g < trees.size(); ++g) {
        std::string text = formula_text(trees[g], numbers, ope_index, false);
        size_t first = first_of_text.emplace(text, g).first->second;
        Tree alike;
        DoubleResult value = first_written_alike(trees[g], ope_index, values, &alike);
        DoubleResult expected = tree_value(alike, ope_index, values);
        ASSERT_EQ(value.ok, expected.ok);
        if (value.ok) {
          ASSERT_EQ(value.num, expected.num);
        }
        ASSERT_EQ(formula_text(alike, numbers, ope_index, false), text);
        ASSERT_EQ(index_of_row.at(first_order_row(alike)), first) << text;
        ASSERT_EQ(same_grouping(alike, trees[g]), first == g) << text;
        bool leaning = leans_left(lean_plan(trees[g]), ope_index);
        if (leaning) {
          ASSERT_EQ(first, g) << text;
        }
        if (!has_division(ope_index, n)) {
          ASSERT_EQ(leaning, first == g) << text;
          ASSERT_EQ(tree_value(trees[g], ope_index, values).num, value.num) << text;
        }
        // Where no divisor is a product or quotient, the first leans left
        // and its value is the text read leaning left.
        if (!has_chain_division(lean_plan(trees[g]), ope_index)) {
          ASSERT_EQ(leaning, first == g) << text;
          DoubleResult read = leaning_value(trees[g], ope_index, values);
          ASSERT_EQ(read.ok, value.ok) << text;
          if (value.ok) {
            ASSERT_EQ(read.num, value.num) << text;
          }
        }
      }
    }
  }
}

// Whether every step of the tree's formula gives an integer exactly.
bool every_step_exact(const Tree& tree, int index, uint64_t ope_index,
                      const std::vector<double>& values, double* value) {
  const TreeNode& node = tree.nodes[index];
  int n = leaf_count(tree);
  if (node.left < 0) {
    *value = values[node.lo];
    return exact_integer(*value);
  }
  double left = 0;
  double right = 0;
  bool exact = every_step_exact(tree, node.left, ope_index, values, &left);
  exact = every_step_exact(tree, node.right, ope_index, values, &right) && exact;
  Operator op = node_operator(tree, node, ope_index, n);
  DoubleResult result = apply_operator(op, left, right);
  *value = result.num;
  return exact && result.ok && exact_integer_step(op, left, right, result.num);
}

// Where every step gives an integer exactly and no divisor is a product or
// quotient, the first grouping written alike gives the same value: the
// search drops such formulas that do not lean left as repeats. Numbers
// with many exact quotients among them, every grouping and operator row.
TEST(WrittenAlike, ExactIntegerStepsGiveTheFirstItsValue) {
  for (const std::vector<double>& values :
       {std::vector<double>{12, 6, 3, 2, 1, 4}, std::vector<double>{8, 4, 2, 2, 16},
        std::vector<double>{-6, 3, -2, 6, 3, 1}, std::vector<double>{9, 3, 3, 27, 1}}) {
    int n = static_cast<int>(values.size());
    std::vector<int> row = first_grouping_row(n);
    int checked = 0;
    do {
      Tree tree = tree_of_row(row, n);
      LeanPlan plan = lean_plan(tree);
      for (uint64_t ope_index = 0; ope_index < operator_rows(n); ++ope_index) {
        double value = 0;
        if (leans_left(plan, ope_index) || has_chain_division(plan, ope_index)) continue;
        if (!every_step_exact(tree, tree.root, ope_index, values, &value)) continue;
        Tree alike;
        DoubleResult first = first_written_alike(tree, ope_index, values, &alike);
        ASSERT_TRUE(first.ok && first.num == value)
            << formula_text(tree, number_texts(std::vector<int64_t>(values.begin(), values.end())),
                            ope_index, false);
        ++checked;
      }
    } while (next_grouping_row(&row, n));
    EXPECT_GT(checked, 100);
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
  EXPECT_FALSE(first_written_alike(right, div_mul, {1, 0, 3}, &first).ok);
}

}  // namespace
