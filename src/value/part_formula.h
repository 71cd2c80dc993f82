// A formula over a part of the numbers, as the value search holds it: codes
// of its grouping and operator row, its order, and what the judging of
// repeats needs to know of it, joined from its two sides' formulas.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

#include "core/arith.h"
#include "core/bit_layouts.h"
#include "core/exact_integer.h"
#include "core/operator_row.h"
#include "core/row_codes.h"
#include "formula/written_alike.h"

/// A formula over a part: its grouping's first row code and its operator
/// row, both over the part's own gaps; its order of the numbers (their
/// ranks, kRankBits each, the first most significant; 0 over a span, whose
/// order is fixed); the values of the two operands at its top (0 for a
/// number); the operator at its top (kNumber for a number); whether
/// it leans left throughout, whether every step of it gives an integer
/// exactly, and whether it divides by a product or quotient somewhere
/// (written_alike.h, exact_integer.h).
struct PartFormula {
  uint64_t row_code;
  uint64_t ope_index;
  uint64_t order;
  double left_value;
  double right_value;
  int8_t top;
  bool leans;
  bool exact;
  bool has_chain_division;
};

/// A single number of the given rank and value.
inline PartFormula number_formula(uint64_t rank, double value) {
  return {0, 0, rank, 0, 0, kNumber, true, exact_integer(value), false};
}

/// The formula whose root joins two parts with op, worth left_value and
/// right_value; the right one has right_count numbers, and exact_step
/// tells whether the step gave an integer exactly.
inline PartFormula join_formulas(PartFormula left, double left_value, Operator op,
                                 PartFormula right, double right_value, int right_count,
                                 bool exact_step) {
  return {join_row_codes(left.row_code, right.row_code, right_count),
          join_rows(left.ope_index, op, right.ope_index, row_count_of_gaps(right_count - 1)),
          left.order << (kRankBits * right_count) | right.order,
          left_value,
          right_value,
          static_cast<int8_t>(op),
          left.leans && right.leans && leans_over(op, right.top),
          left.exact && right.exact && exact_step,
          left.has_chain_division || right.has_chain_division || is_chain_division(op, right.top)};
}

/// Where no sum, difference or product of the numbers can round, whether a
/// formula that does not lean left surely repeats the first grouping
/// written alike, which is then an answer too: always without divisions;
/// with them, where every step gives an integer exactly and no division
/// has a product or quotient as its divisor (written_alike.h).
inline bool surely_repeats(const PartFormula& formula, int n) {
  if (formula.leans) return false;
  return !has_division(formula.ope_index, n) || (formula.exact && !formula.has_chain_division);
}

/// Where a formula goes: as the left or the right operand of op. The
/// root goes where nothing encloses it, as a left operand does. Whether
/// no sum, difference or product of the numbers can round goes along.
struct Placement {
  Operator op = kAdd;
  bool right = false;
  bool products_stay_exact = false;
};

/// An operand of op, where its formula is placed at all.
inline std::optional<Placement> placed(std::optional<Placement> at, Operator op, bool right) {
  if (!at) return std::nullopt;
  return Placement{op, right, at->products_stay_exact};
}

/// The one placement where repeats_as_placed keeps more formulas.
inline bool as_divisor(Placement at) { return at.right && at.op == kDiv; }

/// Where no sum, difference or product of the numbers can round, whether
/// every formula built on this one, placed so, surely repeats an earlier
/// line. With this one written as the first grouping written alike, of the
/// same value, the whole is written the same and its row code is lower.
/// Not so as a divisor with a product or quotient at its top: the first
/// written alike may have the other at its top, and only a quotient is
/// enclosed there.
inline bool repeats_as_placed(const PartFormula& formula, int n, Placement at) {
  if (!at.products_stay_exact || !surely_repeats(formula, n)) return false;
  bool chain_top = formula.top == kMul || formula.top == kDiv;
  return !(as_divisor(at) && chain_top);
}

/// Whether a formula that joins a part worth left_value by op to the
/// formula `right`, worth `value` in all, is worth the same, bit for bit,
/// regrouped one step to the left where that is written alike
/// (regroups_written_alike: l + (x ± y) as (l + x) ± y, l × (x × y) as
/// (l × x) × y, and, but as a divisor, l × (x ÷ y) as (l × x) ÷ y). The
/// regrouping comes earlier, and a part of the same value gives the same
/// value above it: so every formula built on this one, placed so, repeats
/// an earlier line, whatever the numbers.
inline bool regroups_alike(double left_value, Operator op, const PartFormula& right, double value,
                           Placement at) {
  if (!regroups_written_alike(op, right.top, as_divisor(at))) return false;
  DoubleResult first = apply_operator(op, left_value, right.left_value);
  if (!first.ok) return false;
  DoubleResult regrouped =
      apply_operator(static_cast<Operator>(right.top), first.num, right.right_value);
  return regrouped.ok && std::bit_cast<uint64_t>(regrouped.num) == std::bit_cast<uint64_t>(value);
}
