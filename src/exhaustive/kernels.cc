#include "exhaustive/kernels.h"

#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>

// kFastBound (core/arith.h) lets the loops compute in plain IEEE arithmetic
// and guard only the rare results at or above it.

// The clones are chosen by resolvers that run as the program loads, before
// the thread sanitizer's runtime is ready: its builds keep the baseline. The
// build says whether the target has such resolvers (Windows has none).
#if defined(PELLORAN_TARGET_CLONES) && defined(__x86_64__) && defined(__GNUC__) && \
    !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define PELLORAN_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define PELLORAN_VECTOR_CLONES
#endif

namespace {

template <int Op>
inline double apply(double a, double b) {
  if constexpr (Op == kAdd) return a + b;
  if constexpr (Op == kSub) return a - b;
  if constexpr (Op == kMul) return a * b;
  return divide(a, b);
}

// 1 when a result needs the guarded function. The flags are gathered in
// a word, not a bool: the compiler turns a loop into vector code only then.
inline uint64_t needs_guard(double v) { return std::fabs(v) >= kFastBound ? 1 : 0; }

// Returns true when some result needs the guarded function.
template <int Op>
inline bool combine_run_of(double l, const double* r, uint64_t len, double* out) {
  uint64_t outside = 0;
  for (uint64_t i = 0; i < len; ++i) {
    double v = apply<Op>(l, r[i]);
    out[i] = v;
    outside |= needs_guard(v);
  }
  return outside != 0;
}

}  // namespace

PELLORAN_VECTOR_CLONES
bool combine_run(Operator op, double l, const double* r, uint64_t len, double* out) {
  return with_operator(op, [&](auto o) { return !combine_run_of<o()>(l, r, len, out); });
}

PELLORAN_VECTOR_CLONES
bool combine_rows(const double* l, uint64_t nl, const double* r, uint64_t nr, double* out) {
  bool outside = false;
  for (uint64_t i = 0; i < nl; ++i, out += 4 * nr) {
    outside |= combine_run_of<kAdd>(l[i], r, nr, out);
    outside |= combine_run_of<kSub>(l[i], r, nr, out + nr);
    outside |= combine_run_of<kMul>(l[i], r, nr, out + 2 * nr);
    outside |= combine_run_of<kDiv>(l[i], r, nr, out + 3 * nr);
  }
  return !outside;
}

PELLORAN_VECTOR_CLONES
bool combine_single_right(const double* l, uint64_t len, double r, double* out) {
  uint64_t outside = 0;
  for (uint64_t i = 0; i < len; ++i) {
    double a = l[i] + r;
    double s = l[i] - r;
    double m = l[i] * r;
    double d = divide(l[i], r);
    out[4 * i + 0] = a;
    out[4 * i + 1] = s;
    out[4 * i + 2] = m;
    out[4 * i + 3] = d;
    outside |= needs_guard(a) | needs_guard(s) | needs_guard(m) | needs_guard(d);
  }
  return outside == 0;
}

namespace {

// The entry fails where v equals it and first, the regrouping's first
// step, and v are below kFastBound. Written as a select, so that loops of
// it stay vector code.
inline void fail_if_equal(double first, double v, double* entry) {
  bool equal = v == *entry && std::fabs(v) < kFastBound && std::fabs(first) < kFastBound;
  *entry = equal ? std::numeric_limits<double>::quiet_NaN() : *entry;
}

// Fails row[i] where first op y[i] equals it.
template <int Op>
inline void fail_row(double first, const double* y, uint64_t len, double* row) {
  for (uint64_t i = 0; i < len; ++i) fail_if_equal(first, apply<Op>(first, y[i]), row + i);
}

// The same where y is one number: the entries of one x stand four apart.
template <int Op>
inline void fail_over_number(double l, const double* x, uint64_t nx, double y, double* rows) {
  for (uint64_t xi = 0; xi < nx; ++xi) {
    double first = apply<Op>(l, x[xi]);
    if constexpr (Op == kAdd) {
      fail_if_equal(first, first + y, rows + 4 * xi + kAdd);
      fail_if_equal(first, first - y, rows + 4 * xi + kSub);
    } else {
      fail_if_equal(first, first * y, rows + 4 * xi + kMul);
    }
  }
}

}  // namespace

PELLORAN_VECTOR_CLONES
void fail_regrouped(Operator op, double l, const double* x, uint64_t nx, const double* y,
                    uint64_t ny, double* rows) {
  if (ny == 1) {
    if (op == kAdd) {
      fail_over_number<kAdd>(l, x, nx, *y, rows);
    } else {
      fail_over_number<kMul>(l, x, nx, *y, rows);
    }
    return;
  }
  for (uint64_t xi = 0; xi < nx; ++xi, rows += 4 * ny) {
    if (op == kAdd) {
      double sum = l + x[xi];
      fail_row<kAdd>(sum, y, ny, rows + kAdd * ny);
      fail_row<kSub>(sum, y, ny, rows + kSub * ny);
    } else {
      fail_row<kMul>(l * x[xi], y, ny, rows + kMul * ny);
    }
  }
}

// In blocks of the answer scan's size: a block's flags gathered in one
// word keep the loop vector code, and a block with nothing to guard, the
// usual one, is passed over at once.
PELLORAN_VECTOR_CLONES
uint64_t next_to_guard(const double* v, uint64_t start, uint64_t len) {
  for (uint64_t b = start; b < len; b += kScanBlock) {
    uint64_t end = b + kScanBlock < len ? b + kScanBlock : len;
    uint64_t any = 0;
    for (uint64_t i = b; i < end; ++i) any |= needs_guard(v[i]);
    if (any == 0) continue;
    for (uint64_t i = b; i < end; ++i) {
      if (std::fabs(v[i]) >= kFastBound) return i;
    }
  }
  return len;
}

namespace {

// The step with the varying operand on its own side, side and operator
// known when compiled.
template <Varying kSide, int Op>
inline double step(double fixed, double varying) {
  return plain_step(static_cast<Operator>(Op), kSide, fixed, varying);
}

// len is at most kScanBlock, whose mask fits its word (bit_layouts.h).
template <Varying kSide, int Op>
inline uint64_t mask_of(double fixed, const double* varying, uint64_t len, double answer) {
  uint64_t mask = 0;
  for (uint64_t i = 0; i < len; ++i) {
    mask |= uint64_t{step<kSide, Op>(fixed, varying[i]) == answer} << i;
  }
  return mask;
}

// The four operators' flags share one word, so the block ends in one
// reduction, not four.
template <Varying kSide>
inline unsigned ops_of(double fixed, const double* varying, uint64_t len, double answer) {
  uint64_t ops = 0;
  for (uint64_t i = 0; i < len; ++i) {
    ops |= uint64_t{step<kSide, kAdd>(fixed, varying[i]) == answer} |
           uint64_t{step<kSide, kSub>(fixed, varying[i]) == answer} << 1 |
           uint64_t{step<kSide, kMul>(fixed, varying[i]) == answer} << 2 |
           uint64_t{step<kSide, kDiv>(fixed, varying[i]) == answer} << 3;
  }
  return static_cast<unsigned>(ops);
}

}  // namespace

PELLORAN_VECTOR_CLONES
uint64_t answer_mask(Varying side, Operator op, double fixed, const double* varying, uint64_t len,
                     double answer) {
  return with_step(op, side, [&](auto o, auto kSide) {
    return mask_of<kSide(), o()>(fixed, varying, len, answer);
  });
}

PELLORAN_VECTOR_CLONES
unsigned answer_ops(Varying side, double fixed, const double* varying, uint64_t len,
                    double answer) {
  return side == Varying::kRight ? ops_of<Varying::kRight>(fixed, varying, len, answer)
                                 : ops_of<Varying::kLeft>(fixed, varying, len, answer);
}
