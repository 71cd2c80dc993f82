#include "exhaustive/kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "core/arith.h"

namespace {

// Values with the answer 6 reachable at chosen places only, so that a mask
// bit out of place or a lane left out shows; zeros among them, as divisors.
std::vector<double> values(uint64_t len) {
  std::vector<double> v(len);
  for (uint64_t i = 0; i < len; ++i) v[i] = static_cast<double>(i % 7) - 1.0;
  return v;
}

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The IEEE step written out, a zero divisor giving NaN: what every kernel
// must compute, lane by lane.
double written_out(Operator op, double a, double b) {
  if (op == kDiv && b == 0) return std::numeric_limits<double>::quiet_NaN();
  static const std::function<double(double, double)> steps[] = {
      std::plus<>(), std::minus<>(), std::multiplies<>(), std::divides<>()};
  return steps[op](a, b);
}

// Below the fast bound a kernel's plain result must be what the guarded
// function gives, and a refused step (a zero divisor) NaN.
void expect_as_guarded(double out, Operator op, double a, double b) {
  DoubleResult guarded = apply_operator(op, a, b);
  if (guarded.ok) {
    EXPECT_EQ(out, guarded.num) << a << " op " << op << " " << b;
  } else {
    EXPECT_TRUE(std::isnan(out)) << a << " op " << op << " " << b;
  }
}

// Lengths at the edges of a scan block and of every vector width.
const uint64_t kLengths[] = {0, 1, 2, 3, 5, 7, 8, 9, 15, 17, kScanBlock - 1, kScanBlock};

TEST(Kernels, AnswerMasksAtBlockEdges) {
  const double answer = 6.0;
  for (uint64_t len : kLengths) {
    std::vector<double> v = values(len);
    for (Varying side : {Varying::kRight, Varying::kLeft}) {
      unsigned expected_ops = 0;
      for (Operator op : {kAdd, kSub, kMul, kDiv}) {
        uint64_t expected = 0;
        for (uint64_t i = 0; i < len; ++i) {
          double r =
              side == Varying::kRight ? written_out(op, 3.0, v[i]) : written_out(op, v[i], 3.0);
          expected |= uint64_t{r == answer} << i;
        }
        EXPECT_EQ(answer_mask(side, op, 3.0, v.data(), len, answer), expected)
            << "length " << len << " operator " << op;
        if (expected) expected_ops |= 1u << op;
      }
      EXPECT_EQ(answer_ops(side, 3.0, v.data(), len, answer), expected_ops) << "length " << len;
    }
  }
}

TEST(Kernels, AnswerOpsOverMoreThanABlock) {
  for (uint64_t len : {kScanBlock + 1, uint64_t{100}}) {
    std::vector<double> v(len, 1.0);
    EXPECT_EQ(answer_ops(Varying::kRight, 3.0, v.data(), len, 6.0), 0u);
    v[len - 1] = 2.0;  // only the last lane gives 3 × 2
    EXPECT_EQ(answer_ops(Varying::kRight, 3.0, v.data(), len, 6.0), 1u << kMul) << len;
  }
}

TEST(Kernels, CombineGivesTheIEEEStepsAtEveryLength) {
  for (uint64_t len : kLengths) {
    std::vector<double> l = values(len);
    std::vector<double> r = values(3);
    std::vector<double> out(4 * len * 3);
    ASSERT_TRUE(combine_rows(l.data(), len, r.data(), 3, out.data()));
    for (uint64_t i = 0; i < len; ++i) {
      for (Operator op : {kAdd, kSub, kMul, kDiv}) {
        for (uint64_t j = 0; j < 3; ++j) {
          double got = out[(i * 4 + op) * 3 + j];
          EXPECT_TRUE(same(got, written_out(op, l[i], r[j])));
          expect_as_guarded(got, op, l[i], r[j]);
        }
      }
    }
    std::vector<double> single(4 * len);
    ASSERT_TRUE(combine_single_right(l.data(), len, -1.0, single.data()));
    for (uint64_t i = 0; i < 4 * len; ++i) {
      Operator op = static_cast<Operator>(i % 4);
      EXPECT_TRUE(same(single[i], written_out(op, l[i / 4], -1.0)));
      expect_as_guarded(single[i], op, l[i / 4], -1.0);
    }
    for (Operator op : {kAdd, kSub, kMul, kDiv}) {
      std::vector<double> run(len);
      ASSERT_TRUE(combine_run(op, 2.0, l.data(), len, run.data()));
      for (uint64_t i = 0; i < len; ++i) {
        EXPECT_TRUE(same(run[i], written_out(op, 2.0, l[i])));
        expect_as_guarded(run[i], op, 2.0, l[i]);
      }
    }
  }
}

// A result at the fast bound, in the last lane of each length, must be
// reported and found.
TEST(Kernels, ResultsNeedingTheGuardAreFoundInTheLastLane) {
  for (uint64_t len : kLengths) {
    if (len == 0) continue;
    std::vector<double> r(len, 1.0);
    r[len - 1] = kFastBound;
    std::vector<double> out(len);
    EXPECT_FALSE(combine_run(kMul, 1.0, r.data(), len, out.data())) << len;
    EXPECT_EQ(next_to_guard(out.data(), 0, len), len - 1) << len;
    r[len - 1] = 1.0;
    EXPECT_TRUE(combine_run(kMul, 1.0, r.data(), len, out.data())) << len;
    EXPECT_EQ(next_to_guard(out.data(), 0, len), len) << len;
  }
}

}  // namespace
