// The plain IEEE step of an operator, a zero divisor giving NaN: what the
// vector loops and the preimage searches compute before any guard.
#pragma once

#include <limits>
#include <type_traits>

#include "core/operator_row.h"

/// Which operand of the scanned step runs over an array: the right one
/// (fixed op varying[i]) or the left one (varying[i] op fixed).
enum class Varying { kRight, kLeft };

/// a / b, or NaN for a zero divisor: the guarded division refuses every
/// zero divisor, and NaN is what a failed value is. No division by zero is
/// ever carried out.
/// The divisor is chosen before the division, not the quotient after it,
/// so that loops of it run as vector code: a division that might trap is
/// never carried out conditionally.
inline double divide(double a, double b) {
  return a / (b == 0.0 ? std::numeric_limits<double>::quiet_NaN() : b);
}

/// The plain IEEE step of an operator, a zero divisor giving NaN.
inline double plain_step(Operator op, double a, double b) {
  switch (op) {
    case kAdd:
      return a + b;
    case kSub:
      return a - b;
    case kMul:
      return a * b;
    case kDiv:
      break;
  }
  return divide(a, b);
}

/// The plain IEEE step with the varying operand on its side: fixed op
/// varying, or varying op fixed.
inline double plain_step(Operator op, Varying side, double fixed, double varying) {
  return side == Varying::kRight ? plain_step(op, fixed, varying) : plain_step(op, varying, fixed);
}

/// Calls f with the operator and the side as compile-time constants, so
/// that a loop over one operator and side holds the step alone.
template <typename F>
inline auto with_step(Operator op, Varying side, F f) {
  return with_operator(op, [&](auto kOp) {
    return side == Varying::kRight ? f(kOp, std::integral_constant<Varying, Varying::kRight>{})
                                   : f(kOp, std::integral_constant<Varying, Varying::kLeft>{});
  });
}
