// Integers held exactly in doubles. Below 2^53 in magnitude every integer
// is a double, so sums, differences and products that stay below it never
// round: where the numbers' products stay there, formulas written alike
// give one value, and the search drops their repeats unseen.
#pragma once

#include <vector>

#include "core/operator_row.h"

/// 2^53: every integer below it in magnitude is held exactly.
constexpr double kExactIntegerBound = 9007199254740992.0;

/// Whether a value is an integer held exactly, below 2^53 in magnitude.
bool exact_integer(double value);

/// Whether no sum, difference or product of the numbers can round: they
/// stay below 2^53 in magnitude whatever the grouping, since
/// |x op y| <= (|x| + 1)(|y| + 1) - 1 for op + - ×.
bool products_cannot_round(const std::vector<double>& par);

/// Whether a step on integers gave an integer exactly: its result is one,
/// and a quotient times the divisor is the dividend.
///
/// Where every step of a formula does and the numbers' sums, differences
/// and products cannot round, the first grouping written alike computes
/// integers exactly too, and so the same value: a chain of products and
/// quotients divides by one operand at a time, so each of its leftmost
/// parts is an earlier leftmost part times a part of the formula, an
/// integer; and every such value is bounded as the numbers' products are.
/// This holds where the first grouping leans left, so not inside a divisor
/// that is a product or quotient, whose first grouping ends in a division.
bool exact_integer_step(Operator op, double left, double right, double result);
