// Operator codes and the operator row: the operators of the n - 1 gaps of
// an arrangement, packed two bits per gap with gap 0 most significant, so
// that rows in ascending order are the operator rows in the search's order.
// A subtree over positions lo..hi owns the gaps lo..hi-1, and its own rows
// are the same packing over just those gaps.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/bit_layouts.h"

enum Operator { kAdd = 0, kSub = 1, kMul = 2, kDiv = 3 };

/// Calls f with the operator as a compile-time constant, so that each
/// operator gets code of its own, a loop with nothing to decide inside.
template <typename F>
inline auto with_operator(Operator op, F f) {
  switch (op) {
    case kAdd:
      return f(std::integral_constant<Operator, kAdd>{});
    case kSub:
      return f(std::integral_constant<Operator, kSub>{});
    case kMul:
      return f(std::integral_constant<Operator, kMul>{});
    case kDiv:
      break;
  }
  return f(std::integral_constant<Operator, kDiv>{});
}

/// What produced an operand: an Operator code, or kNumber for a number.
constexpr int kNumber = -1;

/// Whether an operand was produced by + or -: of the operators, only these
/// and ÷ decide where parentheses go.
inline bool addition_or_subtraction(int producer) { return producer == kAdd || producer == kSub; }

/// Rows of a subtree with this many gaps: 4 to that power.
inline uint64_t row_count_of_gaps(int gaps) { return uint64_t{1} << (kOperatorBits * gaps); }

/// Rows of a whole arrangement of n numbers.
inline uint64_t operator_rows(int n) { return row_count_of_gaps(n - 1); }

/// The operator of gap g in a row of n - 1 operators.
inline Operator operator_of_gap(uint64_t row, int gap, int n) {
  return static_cast<Operator>((row >> (kOperatorBits * (n - 2 - gap))) & kOperatorMask);
}

/// Whether any of the n - 1 gaps of the row holds a division.
inline bool has_division(uint64_t row, int n) {
  uint64_t low_bits = 0x5555555555555555ull & (operator_rows(n) - 1);
  return (row & (row >> 1) & low_bits) != 0;
}

/// A parent's row from its left row, its own operator and its right row,
/// the right side having right_rows rows.
inline uint64_t join_rows(uint64_t left_row, Operator op, uint64_t right_row, uint64_t right_rows) {
  return ((left_row << kOperatorBits) + op) * right_rows + right_row;
}
