#include "core/arith.h"

#include <bit>
#include <cmath>

#include "core/plain_step.h"

namespace {

// The constants are fixed by their bit patterns so that no parser or
// compiler rounding can move the edges of the guards.
const double kHalf = std::bit_cast<double>(0x3FE0000000000000ull);
const double kOne = std::bit_cast<double>(0x3FF0000000000000ull);
const double kGrowth = std::bit_cast<double>(0x3FF004189374BC6Aull);
const double kShrink = std::bit_cast<double>(0x3FEFF7CED916872Bull);
const double kSumBound = std::bit_cast<double>(0x7FDFFFFFFFFFFFFFull);
const double kProductBound = std::bit_cast<double>(0x7FCFFFFFFFFFFFFFull);
const double kIntegerBound = std::bit_cast<double>(0x43E0000000000000ull);

const DoubleResult kDoubleFailure = {0.0, false};
const IntResult kIntFailure = {0, false};

// x >= 0 under IEEE comparison: -0.0 counts as non-negative, NaN as negative.
bool is_non_negative(double x) { return x == std::fabs(x); }

bool sum_within_bound(double a, double b) {
  double h = std::fabs(a) * kHalf;
  double k = std::fabs(b) * kHalf;
  double s = h + k;
  double t = s + kOne;
  return t < kSumBound;
}

// Above 2^63 a double has no int64 form; 2^63 itself passes the guard, and
// no caller reaches it, so it is pinned to the largest int64.
int64_t truncate_to_int(double x) {
  if (x >= kIntegerBound) return INT64_MAX;
  if (x < -kIntegerBound) return INT64_MIN;
  return static_cast<int64_t>(x);
}

IntResult to_int_result(DoubleResult r) {
  if (!r.ok) return kIntFailure;
  if (!(std::fabs(r.num) <= kIntegerBound)) return kIntFailure;
  return {truncate_to_int(r.num), true};
}

}  // namespace

DoubleResult add(double a, double b) {
  if (is_non_negative(a) != is_non_negative(b)) return {a + b, true};
  if (sum_within_bound(a, b)) return {a + b, true};
  return kDoubleFailure;
}

DoubleResult sub(double a, double b) {
  if (is_non_negative(a) == is_non_negative(b)) return {a - b, true};
  if (sum_within_bound(a, b)) return {a - b, true};
  return kDoubleFailure;
}

DoubleResult mul(double a, double b) {
  double f = (std::fabs(a) * kHalf) * kGrowth;
  double g = (std::fabs(b) * kHalf) * kGrowth;
  double p = f * g;
  if (p < kProductBound) return {a * b, true};
  return kDoubleFailure;
}

DoubleResult div(double a, double b) {
  if (b == 0.0) return kDoubleFailure;
  double f = (std::fabs(a) * kHalf) * kGrowth;
  double g = (std::fabs(b) * 2.0) * kShrink;
  double q = f / g;
  if (q < kProductBound) return {a / b, true};
  return kDoubleFailure;
}

IntResult add_int(int64_t a, int64_t b) {
  return to_int_result(add(static_cast<double>(a), static_cast<double>(b)));
}

IntResult mul_int(int64_t a, int64_t b) {
  return to_int_result(mul(static_cast<double>(a), static_cast<double>(b)));
}

IntResult pow_int(int64_t a, int64_t b) {
  double num = std::pow(static_cast<double>(a), static_cast<double>(b));
  if (!(num <= kIntegerBound)) return kIntFailure;
  return {truncate_to_int(num), true};
}

IntResult kai(int64_t n) {
  int64_t x = 1;
  for (int64_t i = 0; i < n; ++i) {
    IntResult step = mul_int(x, i + 1);
    if (!step.ok) return kIntFailure;
    x = step.num;
  }
  return {x, true};
}

// The guarded operations can only refuse results near the largest double.
// Whenever the plain IEEE result r of finite operands has |r| < 2^1000, the
// guarded operation succeeds with exactly r:
// - add and sub either skip the test (operands of opposite sign class for
//   add, of the same class for sub) or test operands whose magnitudes sum
//   to |r| within one rounding; half that sum plus one is far below the sum
//   bound, about 2^1023.
// - mul tests about |a*b| * 0.25 * 1.001^2, and |a*b| is within one rounding
//   of |r|; halving a subnormal operand loses at most half of it, which
//   still leaves the measure below 2^1000, far under the product bound, about
//   2^1022.
// - div first refuses a zero divisor, which gives an infinite or NaN r and
//   so never reaches this shortcut; otherwise it tests about |a/b| * 0.2505,
//   and even the coarse rounding of a subnormal divisor keeps the measure
//   below |a/b|, again far under the product bound.
// A NaN result needs no guard either: from finite operands only 0/0 gives
// NaN, and the guarded division refuses it, which NaN already stands for;
// from a NaN operand, a failed value, NaN is the right result too.
// So only a result at or above 2^1000 (kFastBound) needs the guarded
// function; the plain step gives NaN for a zero divisor, never below it.
DoubleResult apply_operator(Operator op, double a, double b) {
  double plain = plain_step(op, a, b);
  if (std::fabs(plain) < kFastBound) return {plain, true};
  switch (op) {
    case kAdd:
      return add(a, b);
    case kSub:
      return sub(a, b);
    case kMul:
      return mul(a, b);
    default:
      return div(a, b);
  }
}
