#include "kernels.h"

#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>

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
// So only a result at or above 2^1000 needs the guarded function.
const double kFastBound = std::bit_cast<double>(0x7E70000000000000ull);

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define PELLORAN_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define PELLORAN_VECTOR_CLONES
#endif

namespace {

template <int Op>
inline double apply(double a, double b) {
  if constexpr (Op == 0) return a + b;
  if constexpr (Op == 1) return a - b;
  if constexpr (Op == 2) return a * b;
  return divide(a, b);
}

// Calls loop with the operator code as a constant, so that each operator
// gets a loop of its own with nothing to decide inside.
template <typename Loop>
inline auto with_operator(int op, Loop loop) {
  switch (op) {
    case 0:
      return loop(std::integral_constant<int, 0>{});
    case 1:
      return loop(std::integral_constant<int, 1>{});
    case 2:
      return loop(std::integral_constant<int, 2>{});
    default:
      return loop(std::integral_constant<int, 3>{});
  }
}

// Returns true when some result needs the guarded function.
template <int Op>
inline bool combine_run_of(double l, const double* r, uint64_t len, double* out) {
  bool outside = false;
  for (uint64_t i = 0; i < len; ++i) {
    double v = apply<Op>(l, r[i]);
    out[i] = v;
    outside |= std::fabs(v) >= kFastBound;
  }
  return outside;
}

}  // namespace

PELLORAN_VECTOR_CLONES
bool combine_run(int op, double l, const double* r, uint64_t len, double* out) {
  return with_operator(op, [&](auto o) { return !combine_run_of<o()>(l, r, len, out); });
}

PELLORAN_VECTOR_CLONES
bool combine_rows(const double* l, uint64_t nl, const double* r, uint64_t nr, double* out) {
  bool outside = false;
  for (uint64_t i = 0; i < nl; ++i, out += 4 * nr) {
    outside |= combine_run_of<0>(l[i], r, nr, out);
    outside |= combine_run_of<1>(l[i], r, nr, out + nr);
    outside |= combine_run_of<2>(l[i], r, nr, out + 2 * nr);
    outside |= combine_run_of<3>(l[i], r, nr, out + 3 * nr);
  }
  return !outside;
}

PELLORAN_VECTOR_CLONES
bool combine_single_right(const double* l, uint64_t len, double r, double* out) {
  bool outside = false;
  for (uint64_t i = 0; i < len; ++i) {
    double a = l[i] + r;
    double s = l[i] - r;
    double m = l[i] * r;
    double d = divide(l[i], r);
    out[4 * i + 0] = a;
    out[4 * i + 1] = s;
    out[4 * i + 2] = m;
    out[4 * i + 3] = d;
    outside |= (std::fabs(a) >= kFastBound) | (std::fabs(s) >= kFastBound) |
               (std::fabs(m) >= kFastBound) | (std::fabs(d) >= kFastBound);
  }
  return !outside;
}

PELLORAN_VECTOR_CLONES
uint64_t next_to_guard(const double* v, uint64_t start, uint64_t len) {
  const uint64_t kBlock = 64;
  for (uint64_t b = start; b < len; b += kBlock) {
    uint64_t end = b + kBlock < len ? b + kBlock : len;
    bool any = false;
    for (uint64_t i = b; i < end; ++i) any |= std::fabs(v[i]) >= kFastBound;
    if (!any) continue;
    for (uint64_t i = b; i < end; ++i) {
      if (std::fabs(v[i]) >= kFastBound) return i;
    }
  }
  return len;
}

namespace {

template <int Op>
inline uint64_t mask_right_of(double l, const double* r, uint64_t len, double answer) {
  uint64_t mask = 0;
  for (uint64_t i = 0; i < len; ++i) mask |= uint64_t{apply<Op>(l, r[i]) == answer} << i;
  return mask;
}

template <int Op>
inline uint64_t mask_left_of(const double* l, uint64_t len, double r, double answer) {
  uint64_t mask = 0;
  for (uint64_t i = 0; i < len; ++i) mask |= uint64_t{apply<Op>(l[i], r) == answer} << i;
  return mask;
}

}  // namespace

PELLORAN_VECTOR_CLONES
uint64_t answer_mask_right(int op, double l, const double* r, uint64_t len, double answer) {
  return with_operator(op, [&](auto o) { return mask_right_of<o()>(l, r, len, answer); });
}

PELLORAN_VECTOR_CLONES
uint64_t answer_mask_left(int op, const double* l, uint64_t len, double r, double answer) {
  return with_operator(op, [&](auto o) { return mask_left_of<o()>(l, len, r, answer); });
}

PELLORAN_VECTOR_CLONES
unsigned answer_ops_right(double l, const double* r, uint64_t len, double answer) {
  unsigned add = 0, sub = 0, mul = 0, div = 0;
  for (uint64_t i = 0; i < len; ++i) {
    add |= l + r[i] == answer;
    sub |= l - r[i] == answer;
    mul |= l * r[i] == answer;
    div |= divide(l, r[i]) == answer;
  }
  return add | sub << 1 | mul << 2 | div << 3;
}

PELLORAN_VECTOR_CLONES
unsigned answer_ops_left(const double* l, uint64_t len, double r, double answer) {
  unsigned add = 0, sub = 0, mul = 0, div = 0;
  for (uint64_t i = 0; i < len; ++i) {
    add |= l[i] + r == answer;
    sub |= l[i] - r == answer;
    mul |= l[i] * r == answer;
    div |= divide(l[i], r) == answer;
  }
  return add | sub << 1 | mul << 2 | div << 3;
}
