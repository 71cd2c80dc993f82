#include "core/arith.h"

#include <bit>
#include <cmath>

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

DoubleResult apply_operator(Operator op, double a, double b) {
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
