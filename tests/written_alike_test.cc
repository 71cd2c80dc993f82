#include "written_alike.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "formula.h"
#include "operator_row.h"

namespace {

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
    for (uint64_t ope_index = 0; ope_index < operator_rows(n); ++ope_index) {
      std::map<std::string, size_t> first_of_text;
      for (size_t g = 0; g < trees.size(); ++g) {
        std::string text = formula_text(trees[g], numbers, ope_index, false);
        size_t first = first_of_text.emplace(text, g).first->second;
        Tree alike;
        DoubleResult value = first_written_alike(trees[g], ope_index, values, &alike);
        DoubleResult expected = tree_value(alike, ope_index, values);
        ASSERT_EQ(value.result, expected.result);
        if (value.result) {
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
