#include "core/arith.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "test_names.h"

namespace {

double bits(uint64_t pattern) { return std::bit_cast<double>(pattern); }
uint64_t pattern(double x) { return std::bit_cast<uint64_t>(x); }

const double kMax = std::numeric_limits<double>::max();
const double kSumBound = bits(0x7FDFFFFFFFFFFFFF);

struct DoubleCase {
  const char* name;
  DoubleResult (*function)(double, double);
  double a;
  double b;
  bool ok;
  double num;  // compared bit for bit, so -0.0 is told from 0.0
};

// A case shows as its name in the test's listing, not as its bytes.
void PrintTo(const DoubleCase& c, std::ostream* out) { *out << c.name; }

class GuardedDouble : public testing::TestWithParam<DoubleCase> {};

TEST_P(GuardedDouble, GivesValueOrRefusal) {
  const DoubleCase& c = GetParam();
  DoubleResult r = c.function(c.a, c.b);
  EXPECT_EQ(r.ok, c.ok) << c.name;
  EXPECT_EQ(pattern(r.num), pattern(c.ok ? c.num : 0.0)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, GuardedDouble,
    testing::Values(
        DoubleCase{"add opposite signs, untested", add, 3, -5, true, -2},
        DoubleCase{"add max and -1", add, kMax, -1, true, kMax},
        DoubleCase{"add just below sum bound twice", add, bits(0x7FDFFFFFFFFFFFFE),
                   bits(0x7FDFFFFFFFFFFFFE), true, 2 * bits(0x7FDFFFFFFFFFFFFE)},
        DoubleCase{"add sum bound twice", add, kSumBound, kSumBound, false, 0},
        DoubleCase{"add max and 0", add, kMax, 0.0, false, 0},
        DoubleCase{"add max and -0", add, kMax, -0.0, false, 0},
        DoubleCase{"add -0 and -0", add, -0.0, -0.0, true, -0.0},
        DoubleCase{"sub max and 0, same class", sub, kMax, 0.0, true, kMax},
        DoubleCase{"sub max and -0, same class", sub, kMax, -0.0, true, kMax},
        DoubleCase{"sub -5 and 3, tested", sub, -5, 3, true, -8},
        DoubleCase{"sub x and -x at sum bound", sub, kSumBound, -kSumBound, false, 0},
        DoubleCase{"mul edge of one", mul, bits(0x7FEFEFA3FAA4D8D4), 1, true,
                   bits(0x7FEFEFA3FAA4D8D4)},
        DoubleCase{"mul above edge of one", mul, bits(0x7FEFEFA3FAA4D8D5), 1, false, 0},
        DoubleCase{"mul max and 1", mul, kMax, 1, false, 0},
        DoubleCase{"mul square edge", mul, bits(0x5FEFF7D0F16C2E09), bits(0x5FEFF7D0F16C2E09), true,
                   bits(0x5FEFF7D0F16C2E09) * bits(0x5FEFF7D0F16C2E09)},
        DoubleCase{"mul square above edge", mul, bits(0x5FEFF7D0F16C2E0A), bits(0x5FEFF7D0F16C2E0A),
                   false, 0},
        DoubleCase{"mul 0 and -3", mul, 0, -3, true, -0.0},
        DoubleCase{"div 0 and -3", div, 0, -3, true, -0.0},
        DoubleCase{"div by 0", div, 5, 0.0, false, 0},
        DoubleCase{"div by -0", div, 5, -0.0, false, 0},
        DoubleCase{"div 0 by 0", div, 0, 0.0, false, 0},
        DoubleCase{"div edge of one", div, bits(0x7FEFEFA1E2D85C10), 1, true,
                   bits(0x7FEFEFA1E2D85C10)},
        DoubleCase{"div above edge of one", div, bits(0x7FEFEFA1E2D85C11), 1, false, 0},
        DoubleCase{"div rounds", div, 1, 3, true, 1.0 / 3.0},
        DoubleCase{"add NaN and negative: tested, fails", add, std::nan(""), -1, false, 0},
        DoubleCase{"sub NaN and positive: tested, fails", sub, std::nan(""), 1, false, 0},
        DoubleCase{"mul NaN fails", mul, std::nan(""), 1, false, 0}),
    [](const testing::TestParamInfo<DoubleCase>& info) { return test_name(info.param.name); });

struct IntCase {
  const char* name;
  IntResult (*function)(int64_t, int64_t);
  int64_t a;
  int64_t b;
  bool ok;
  int64_t num;
};

// kai in the shape of the other rows: its second operand is not used.
IntResult kai_of(int64_t n, int64_t) { return kai(n); }

void PrintTo(const IntCase& c, std::ostream* out) { *out << c.name; }

class GuardedInt : public testing::TestWithParam<IntCase> {};

TEST_P(GuardedInt, GivesValueOrRefusal) {
  const IntCase& c = GetParam();
  IntResult r = c.function(c.a, c.b);
  EXPECT_EQ(r.ok, c.ok) << c.name;
  EXPECT_EQ(r.num, c.ok ? c.num : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, GuardedInt,
    testing::Values(
        IntCase{"add_int to the least int64", add_int, -4611686018427387904, -4611686018427387904,
                true, INT64_MIN},
        IntCase{"add_int past 2^63", add_int, INT64_MAX, 1025, false, 0},
        IntCase{"add_int inexact above 2^53", add_int, 9007199254740992, 1, true, 9007199254740992},
        IntCase{"mul_int 2^32 squared", mul_int, 4294967296, 4294967296, false, 0},
        IntCase{"mul_int 3037000500 squared", mul_int, 3037000500, 3037000500, false, 0},
        IntCase{"mul_int 3037000499 squared, rounded", mul_int, 3037000499, 3037000499, true,
                9223372030926248960},
        IntCase{"mul_int 0 and -5", mul_int, 0, -5, true, 0},
        IntCase{"pow_int 4^0", pow_int, 4, 0, true, 1},
        IntCase{"pow_int 4^31", pow_int, 4, 31, true, 4611686018427387904},
        IntCase{"pow_int 4^32", pow_int, 4, 32, false, 0},
        IntCase{"pow_int (-2)^3", pow_int, -2, 3, true, -8},
        // Results beyond the int64 range never become undefined conversions.
        IntCase{"add_int to 2^63, which the guard passes", add_int, INT64_MAX, 0, true, INT64_MAX},
        IntCase{"pow_int (-2)^63", pow_int, -2, 63, true, INT64_MIN},
        IntCase{"pow_int (-2)^65, pinned to the least int64", pow_int, -2, 65, true, INT64_MIN},
        IntCase{"pow_int (-10)^999, -infinity", pow_int, -10, 999, true, INT64_MIN},
        IntCase{"kai 0", kai_of, 0, 0, true, 1},
        IntCase{"kai of a negative", kai_of, -3, 0, true, 1},
        IntCase{"kai 20", kai_of, 20, 0, true, 2432902008176640000},
        IntCase{"kai 21", kai_of, 21, 0, false, 0},
        IntCase{"kai 1000000", kai_of, 1000000, 0, false, 0}),
    [](const testing::TestParamInfo<IntCase>& info) { return test_name(info.param.name); });

// NaN counts as negative, so beside a non-negative operand add skips its
// test: the search must not rely on the guard to drop a failed value.
TEST(GuardedDoubleNaN, SignClassShortcutPassesNaN) {
  EXPECT_TRUE(add(std::nan(""), 1).ok);
  EXPECT_TRUE(std::isnan(add(std::nan(""), 1).num));
  EXPECT_TRUE(sub(std::nan(""), -1).ok);
}

// apply_operator skips the guard below kFastBound: over operands at the
// edges of every range it gives what the guarded function gives, bit for
// bit, refusal for refusal.
TEST(ApplyOperator, MatchesTheGuardedFunctionsAtTheEdges) {
  const double kTiny = std::numeric_limits<double>::denorm_min();
  std::vector<double> edges = {0.0,
                               kTiny,
                               1.0,
                               3.0,
                               bits(0x1FF0000000000000),
                               bits(0x3E70000000000000),
                               bits(0x7E6FFFFFFFFFFFFF),
                               kFastBound,
                               bits(0x7E70000000000001),
                               bits(0x7FCFFFFFFFFFFFFF),
                               kSumBound,
                               kMax,
                               std::nan("")};
  size_t count = edges.size();
  for (size_t i = 0; i < count; ++i) edges.push_back(-edges[i]);
  DoubleResult (*guarded[4])(double, double) = {add, sub, mul, div};
  for (int op = 0; op < 4; ++op) {
    for (double a : edges) {
      for (double b : edges) {
        DoubleResult fast = apply_operator(static_cast<Operator>(op), a, b);
        DoubleResult slow = guarded[op](a, b);
        ASSERT_EQ(fast.ok, slow.ok) << op << " " << a << " " << b;
        if (fast.ok && !(std::isnan(fast.num) && std::isnan(slow.num))) {
          EXPECT_EQ(pattern(fast.num), pattern(slow.num)) << op << " " << a << " " << b;
        }
      }
    }
  }
}

TEST(PowInt, PowersOfFourAreExact) {
  for (int k = 0; k <= 31; ++k) {
    EXPECT_EQ(pow_int(4, k).num, int64_t{1} << (2 * k)) << k;
  }
  for (int k = 32; k < 40; ++k) EXPECT_FALSE(pow_int(4, k).ok) << k;
}

}  // namespace
