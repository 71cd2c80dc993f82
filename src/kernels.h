// The innermost loops of the search, written so that the compiler turns
// them into vector code; each is built for several instruction sets and the
// best one the processor offers is chosen when the program starts.
#pragma once

#include <cstdint>
#include <limits>

#include "bit_layouts.h"
#include "operator_row.h"

/// 2^1000: a plain IEEE result below this magnitude is exactly what the
/// guarded operation gives (see kernels.cc).
extern const double kFastBound;

/// out[i] = l op r[i] in plain IEEE arithmetic; true when no result is at
/// or above kFastBound in magnitude, so none needs the guarded function.
bool combine_run(Operator op, double l, const double* r, uint64_t len, double* out);

/// out[(i * 4 + op) * nr + j] = l[i] op r[j] for the four operators; true
/// as above.
bool combine_rows(const double* l, uint64_t nl, const double* r, uint64_t nr, double* out);

/// out[4i + op] = l[i] op r for the four operators; true as above.
bool combine_single_right(const double* l, uint64_t len, double r, double* out);

/// The first i from start on with |v[i]| at or above kFastBound, or len.
uint64_t next_to_guard(const double* v, uint64_t start, uint64_t len);

/// Which operand of the scanned step runs over an array: the right one
/// (fixed op varying[i]) or the left one (varying[i] op fixed).
enum class Varying { kRight, kLeft };

/// Bit op is set when the step equals answer for some i < len.
unsigned answer_ops(Varying side, double fixed, const double* varying, uint64_t len, double answer);

/// Bit i is set when the step under op equals answer; len is at most
/// kScanBlock (bit_layouts.h). A block without the answer is passed over at
/// vector speed; in one with it, the mask tells where.
uint64_t answer_mask(Varying side, Operator op, double fixed, const double* varying, uint64_t len,
                     double answer);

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
