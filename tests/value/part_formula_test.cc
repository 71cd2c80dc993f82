/*
 * Checks when a join with a two-number right operand may pass for its left-to-right regrouping.
 * Each table row is built as a formula, valued through apply_operator, then handed with that value
 * and a placement to regroups_alike. A lone number as right operand is checked apart.
 */
#include "value/part_formula.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The formula x op' y, as the right operand of a join.
PartFormula pair_formula(double x, Operator op, double y) {
  PartFormula a = number_formula(0, x);
  PartFormula b = number_formula(1, y);
  return join_formulas(a, x, op, b, y, 1, false);
}

struct RegroupCase {
  std::string name;
  double l;
  Operator op;
  double x;
  Operator right_op;
  double y;
  Placement at;
  bool alike;
};

// l op (x right_op y), worth what the guarded steps give, against
// (l op x) right_op y.
TEST(RegroupsAlike, OnlyWhereTheRegroupingIsWrittenAlikeAndWorthTheSame) {
  const Placement root{};
  const Placement divisor{kDiv, true};
  // 1e16 + (1 + 1) gives 1e16 + 2, but 1e16 + 1 rounds back to 1e16, and so does adding the second
  // 1, hence false. 3 * (1 / 3) rounds to exactly 1 and passes at the root, yet the same numbers
  // fail as a divisor, so placement alone can decide.
  const RegroupCase cases[] = {
      {"sum over a sum", 1, kAdd, 2, kAdd, 3, root, true},
      {"sum over a difference", 7, kAdd, 2, kSub, 9, root, true},
      {"product over a product", 3, kMul, 4, kMul, 5, root, true},
      {"product over a product as a divisor", 3, kMul, 4, kMul, 5, divisor, true},
      {"product over a quotient", 3, kMul, 1, kDiv, 3, root, true},
      {"product over a quotient as a divisor", 3, kMul, 1, kDiv, 3, divisor, false},
      {"a sum that rounds otherwise", 1e16, kAdd, 1, kAdd, 1, root, false},
      {"a product that rounds otherwise", 10, kMul, 1, kDiv, 3, root, false},
      {"difference over a sum", 9, kSub, 2, kAdd, 3, root, false},
      {"quotient over a product", 12, kDiv, 2, kMul, 3, root, false},
      {"product over a sum", 2, kMul, 2, kAdd, 3, root, false},
      {"sum over a product", 2, kAdd, 2, kMul, 3, root, false},
  };
  for (const RegroupCase& c : cases) {
    PartFormula right = pair_formula(c.x, c.right_op, c.y);
    double right_value = apply_operator(c.right_op, c.x, c.y).num;
    double value = apply_operator(c.op, c.l, right_value).num;
    EXPECT_EQ(regroups_alike(c.l, c.op, right, value, c.at), c.alike) << c.name;
  }
}

// 3 and 6 are the true results of 1 + 2 and 2 * 3, so the refusal comes from the operand being a
// lone number, not from a wrong value.
TEST(RegroupsAlike, NeverForASingleNumber) {
  EXPECT_FALSE(regroups_alike(1, kAdd, number_formula(0, 2), 3, Placement{}));
  EXPECT_FALSE(regroups_alike(2, kMul, number_formula(0, 3), 6, Placement{}));
}

}  // namespace
