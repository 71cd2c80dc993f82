#include "exhaustive/kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Values with the answer 6 reachable at chosen places only, so that a mask
// bit out of place or a lane left out shows.
std::vector<double> values(uint64_t len) {
  std::vector<double> v(len);
  for (uint64_t i = 0; i < len; ++i) v[i] = static_cast<double>(i % 7) - 1.0;
  return v;
}

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Lengths at the edges of a 64-wide block and of every vector width.
const uint64_t kLengths[] = {0, 1, 2, 3, 5, 7, 8, 9, 15, 17, 63, 64};

TEST(Kernels, AnswerMasksAtBlockEdges) {
  const double answer = 6.0;
  for (uint64_t len : kLengths) {
    std::vector<double> v = values(len);
    for (Varying side : {Varying::kRight, Varying::kLeft}) {
      unsigned expected_ops = 0;
      for (Operator op : {kAdd, kSub, kMul, kDiv}) {
        uint64_t expected = 0;
        for (uint64_t i = 0; i < len; ++i) {
          double r = side == Varying::kRight ? plain_step(op, 3.0, v[i]) : plain_step(op, v[i], 3.0);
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
  for (uint64_t len : {uint64_t{65}, uint64_t{100}}) {
    std::vector<double> v(len, 1.0);
    EXPECT_EQ(answer_ops(Varying::kRight, 3.0, v.data(), len, 6.0), 0u);
    v[len - 1] = 2.0;  // only the last lane gives 3 × 2
    EXPECT_EQ(answer_ops(Varying::kRight, 3.0, v.data(), len, 6.0), 1u << kMul) << len;
  }
}

TEST(Kernels, CombineMatchesThePlainOperationsAtEveryLength) {
  for (uint64_t len : kLengths) {
    std::vector<double> l = values(len);
    std::vector<double> r = values(3);
    std::vector<double> out(4 * len * 3);
    ASSERT_TRUE(combine_rows(l.data(), len, r.data(), 3, out.data()));
    for (uint64_t i = 0; i < len; ++i) {
      for (Operator op : {kAdd, kSub, kMul, kDiv}) {
        for (uint64_t j = 0; j < 3; ++j) {
          EXPECT_TRUE(same(out[(i * 4 + op) * 3 + j], plain_step(op, l[i], r[j])));
        }
      }
    }
    std::vector<double> single(4 * len);
    ASSERT_TRUE(combine_single_right(l.data(), len, -1.0, single.data()));
    for (uint64_t i = 0; i < 4 * len; ++i) {
      EXPECT_TRUE(same(single[i], plain_step(static_cast<Operator>(i % 4), l[i / 4], -1.0)));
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
