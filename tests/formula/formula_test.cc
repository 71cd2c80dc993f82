/*
 * Checks the exact text written for three-number formulas, one tree, operator pair and flag at a
 * time. The cases cover when a nested step keeps its parentheses, how negative numbers are
 * enclosed, and which division sign the flag selects.
 */
#include "formula/formula.h"

#include <gtest/gtest.h>

#include "core/operator_row.h"
#include "formula_helpers.h"

namespace {

std::string text_of(const Tree& tree, const std::vector<int64_t>& par, uint64_t ope_index,
                    bool com_flag) {
  return formula_text(tree, number_texts(par), ope_index, com_flag);
}

TEST(FormulaText, EnclosingRules) {
  // a b c with order row 0 ((a o0 b) o1 c) and row 1 (a o0 (b o1 c)).
  Tree left = tree_of_row({0, 0}, 3);
  // Entry 1 joins b and c first; entry 0 then joins a to that result.
  Tree right = tree_of_row({1, 0}, 3);
  std::vector<int64_t> abc = {1, 2, 3};
  auto ops = [](Operator o0, Operator o1) { return join_rows(0, o0, o1, 4); };
  EXPECT_EQ(text_of(left, abc, ops(kSub, kAdd), false), "1-2+3");
  EXPECT_EQ(text_of(right, abc, ops(kAdd, kSub), false), "1+2-3");
  EXPECT_EQ(text_of(right, abc, ops(kSub, kMul), false), "1-2×3");
  EXPECT_EQ(text_of(right, abc, ops(kSub, kAdd), false), "1-(2+3)");
  EXPECT_EQ(text_of(left, abc, ops(kAdd, kMul), false), "(1+2)×3");
  EXPECT_EQ(text_of(right, abc, ops(kMul, kDiv), false), "1×2÷3");
  EXPECT_EQ(text_of(left, abc, ops(kDiv, kDiv), false), "1÷2÷3");
  EXPECT_EQ(text_of(right, abc, ops(kDiv, kDiv), true), "1/(2/3)");
  // The tree is 1÷(2×3), but the product is written bare, so (1÷2)×3 gives this text too.
  EXPECT_EQ(text_of(right, abc, ops(kDiv, kMul), false), "1÷2×3");
  EXPECT_EQ(text_of(left, {-3, 5, 2}, ops(kAdd, kMul), false), "((-3)+5)×2");
  EXPECT_EQ(text_of(right, {-3, -5, 2}, ops(kSub, kSub), false), "(-3)-((-5)-2)");
}

}  // namespace
