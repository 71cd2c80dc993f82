#include "value/preimage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "value/preimage_among.h"
#include "value/reaching_entries.h"
#include "value/value_table.h"

namespace {

const double kMax = std::numeric_limits<double>::max();
const double kInf = std::numeric_limits<double>::infinity();

double step(Operator op, Varying side, double x, double y) { return plain_step(op, side, x, y); }

bool lands(Operator op, Varying side, double x, double y, double lo, double hi) {
  double r = step(op, side, x, y);
  return r >= lo && r <= hi;
}

// Each range is exact: its ends land in [lo, hi] and the doubles just
// outside them do not, unless they leave the finite doubles or, for a
// divisor, cross zero.
void expect_exact(Operator op, Varying side, double x, double lo, double hi) {
  Preimage pre = preimage(op, side, x, lo, hi);
  bool divisor = op == kDiv && side == Varying::kRight;
  for (int k = 0; k < pre.count; ++k) {
    const ValueRange& range = pre.ranges[k];
    SCOPED_TRACE(testing::Message()
                 << "op " << op << " side " << (side == Varying::kRight) << " x " << x << " [" << lo
                 << ", " << hi << "] range " << range.lo << ".." << range.hi);
    ASSERT_LE(range.lo, range.hi);
    EXPECT_TRUE(lands(op, side, x, range.lo, lo, hi));
    EXPECT_TRUE(lands(op, side, x, range.hi, lo, hi));
    double below = std::nextafter(range.lo, -kInf);
    double above = std::nextafter(range.hi, kInf);
    if (std::isfinite(below) && !(divisor && below == 0)) {
      EXPECT_FALSE(lands(op, side, x, below, lo, hi));
    }
    if (std::isfinite(above) && !(divisor && above == 0)) {
      EXPECT_FALSE(lands(op, side, x, above, lo, hi));
    }
    if (divisor) {
      EXPECT_TRUE(range.hi < 0 || range.lo > 0) << "a divisor is never zero";
    }
  }
  if (pre.count == 2) {
    EXPECT_LT(pre.ranges[0].hi, pre.ranges[1].lo);
  }
}

// No double outside the ranges lands: tried on the ranges' neighbourhood
// and on values spread over every magnitude.
void expect_complete(Operator op, Varying side, double x, double lo, double hi) {
  Preimage pre = preimage(op, side, x, lo, hi);
  auto inside = [&pre](double y) {
    for (int k = 0; k < pre.count; ++k) {
      if (y >= pre.ranges[k].lo && y <= pre.ranges[k].hi) return true;
    }
    return false;
  };
  std::vector<double> probes = {0.0, -0.0, kMax, -kMax, 1, -1, 0.5, 3, -3, 1e300, -1e300};
  for (double v :
       {lo, hi, x, lo - x, hi - x, x - lo, lo / (x == 0 ? 1 : x), x / (lo == 0 ? 1 : lo)}) {
    double y = v;
    double z = v;
    for (int i = 0; i < 4; ++i) {
      probes.push_back(y = std::nextafter(y, kInf));
      probes.push_back(z = std::nextafter(z, -kInf));
    }
  }
  for (int e = -1074; e <= 1023; e += 37) {
    probes.push_back(std::ldexp(1.0, e));
    probes.push_back(-std::ldexp(1.0, e));
  }
  for (double y : probes) {
    if (!std::isfinite(y)) continue;
    if (op == kDiv && side == Varying::kRight && y == 0) continue;
    EXPECT_EQ(inside(y), lands(op, side, x, y, lo, hi))
        << "op " << op << " x " << x << " y " << y << " [" << lo << ", " << hi << "]";
  }
}

struct PreimageCase {
  Operator op;
  Varying side;
  double x;
  double lo;
  double hi;
};

// Ranges that reach the ends of the doubles, divisors of both signs, x = 0,
// targets that only rounding reaches, and sums that overflow near the
// largest double.
const PreimageCase kCases[] = {
    {kAdd, Varying::kRight, 3, 7, 7},
    {kAdd, Varying::kRight, 1e16, 1e16 + 2, 1e16 + 2},  // y in a rounding window
    {kSub, Varying::kRight, 5, -2, 4},
    {kSub, Varying::kLeft, 5, -2, 4},
    {kMul, Varying::kRight, -3, -9, 6},
    {kMul, Varying::kRight, 0, 0, 0},      // every finite y
    {kMul, Varying::kRight, 0, 1, 2},      // none
    {kMul, Varying::kLeft, 1e-300, 1, 1},  // y near the largest doubles
    {kDiv, Varying::kRight, 6, 2, 3},      // divisors 2 to 3
    {kDiv, Varying::kRight, 6, -3, 3},     // both signs of divisor
    {kDiv, Varying::kRight, -6, -kMax, kMax},
    {kDiv, Varying::kRight, 0, 0, 0},  // every nonzero divisor
    {kDiv, Varying::kLeft, 4, 0.25, 0.25},
    {kDiv, Varying::kLeft, -4, -1, 1},
    {kDiv, Varying::kLeft, 0, 0, 0},            // no divisor zero: nothing
    {kAdd, Varying::kRight, kMax, kMax, kMax},  // y up to where the sum rounds to infinity
    {kAdd, Varying::kRight, -kMax, -kMax, -kMax},
    {kSub, Varying::kLeft, -kMax, kMax, kMax},
    {kMul, Varying::kRight, 2, kMax / 2, kMax},  // up to the largest double
    {kAdd, Varying::kRight, 1, -kMax, kMax},
};

TEST(Preimage, RangesAreExactAndComplete) {
  for (const PreimageCase& c : kCases) {
    expect_exact(c.op, c.side, c.x, c.lo, c.hi);
    expect_complete(c.op, c.side, c.x, c.lo, c.hi);
  }
}

TEST(Preimage, KnownRanges) {
  Preimage none = preimage(kDiv, Varying::kLeft, 0, 0, 0);
  EXPECT_EQ(none.count, 0);
  Preimage all = preimage(kMul, Varying::kRight, 0, 0, 0);
  ASSERT_EQ(all.count, 1);
  EXPECT_EQ(all.ranges[0].lo, -kMax);
  EXPECT_EQ(all.ranges[0].hi, kMax);
  Preimage divisors = preimage(kDiv, Varying::kRight, 0, 0, 0);
  ASSERT_EQ(divisors.count, 2);
  EXPECT_EQ(divisors.ranges[0].hi, -std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(divisors.ranges[1].lo, std::numeric_limits<double>::denorm_min());
  // 3 + (4 - 2^-51) lies halfway between 7 - 2^-50 and 7, and the tie goes
  // to 7, whose last bit is even; 3 + (4 + 2^-50) is the next double.
  Preimage seven = preimage(kAdd, Varying::kRight, 3, 7, 7);
  ASSERT_EQ(seven.count, 1);
  EXPECT_EQ(seven.ranges[0].lo, std::nextafter(4.0, 0.0));
  EXPECT_EQ(seven.ranges[0].hi, 4);
}

TEST(Preimage, RandomRangesAreExactAndComplete) {
  std::mt19937_64 random(7);
  auto value = [&random]() {
    switch (random() % 4) {
      case 0:
        return static_cast<double>(static_cast<int>(random() % 41) - 20);
      case 1:
        return std::ldexp(static_cast<double>(random() % 1000) - 500,
                          static_cast<int>(random() % 200) - 100);
      case 2:
        return (random() % 2 ? kMax : -kMax) / static_cast<double>(1 + random() % 4);
      default:
        return 0.0;
    }
  };
  for (int i = 0; i < 400; ++i) {
    Operator op = static_cast<Operator>(random() % 4);
    Varying side = random() % 2 ? Varying::kRight : Varying::kLeft;
    double x = value();
    double a = value();
    double b = random() % 3 ? a : value();
    expect_exact(op, side, x, std::min(a, b), std::max(a, b));
    expect_complete(op, side, x, std::min(a, b), std::max(a, b));
  }
}

// Among sorted values the search finds exactly the entries that land,
// whether it starts from the hints left by earlier searches or afresh,
// with the values sampled or not.
TEST(Preimage, AmongSortedValuesMatchesEveryEntry) {
  ValueTable table;
  for (int i = -200; i <= 200; ++i) table.values.push_back(i * 0.75);
  for (double big : {1e300, -1e300, kMax, -kMax}) table.values.push_back(big);
  std::sort(table.values.begin(), table.values.end());
  table.find_zeros();
  const std::vector<double>& values = table.values;
  for (bool sampled : {false, true}) {
    if (sampled) table.sample_values();
    ASSERT_EQ(table.samples.empty(), !sampled);
    SortedValues sorted = table.sorted();
    for (bool fresh : {false, true}) {
      for (int code = kAdd; code <= kDiv; ++code) {
        Operator op = static_cast<Operator>(code);
        for (Varying side : {Varying::kRight, Varying::kLeft}) {
          SearchHints hints;
          for (double x : {-3.0, -0.75, 0.0, 0.5, 2.0, 1e300}) {
            for (double target : {0.0, 1.5, -4.5, 9.0, 120.0, -147.0, kMax}) {
              if (fresh) hints = SearchHints{};
              IndexRanges found = preimage_among(sorted, op, side, x, target, target, &hints);
              std::vector<bool> in(values.size(), false);
              for (int k = 0; k < found.count; ++k) {
                for (size_t i = found.first[k]; i < found.last[k]; ++i) in[i] = true;
              }
              for (size_t i = 0; i < values.size(); ++i) {
                bool divides_by_zero = op == kDiv && side == Varying::kRight && values[i] == 0;
                bool expected = !divides_by_zero &&
                                !(op == kDiv && side == Varying::kLeft && x == 0) &&
                                step(op, side, x, values[i]) == target;
                ASSERT_EQ(in[i], expected)
                    << "op " << code << " x " << x << " y " << values[i] << " target " << target
                    << " sampled " << sampled << " fresh " << fresh;
              }
            }
          }
        }
      }
    }
  }
}

// Searches without a hint first ask the presence bits whether any entry
// may land: they must never say none where one does. Targets are steps of
// an entry and its neighbours a few doubles off, with ranges a few doubles
// wide, so that every one either just finds or just misses an entry; the
// tables mix magnitudes so that some guesses cancel and some overflow.
TEST(Preimage, PresenceBitsNeverHideAnEntry) {
  std::mt19937_64 rng(2027);
  std::uniform_int_distribution<int> digit(-99, 99);
  std::uniform_int_distribution<int> scale(-12, 12);
  std::vector<double> raw;
  for (int i = 0; i < 600; ++i) raw.push_back(digit(rng) * std::pow(10.0, scale(rng)) / 7);
  for (double edge : {0.0, 1.0, -1.0, 1e300, -1e300, 3.0, 123456789.0}) raw.push_back(edge);
  ValueTable table;
  table.values = raw;
  std::sort(table.values.begin(), table.values.end());
  table.values.erase(std::unique(table.values.begin(), table.values.end()), table.values.end());
  table.find_zeros();
  table.sample_values();
  ASSERT_FALSE(table.presence.empty());
  SortedValues sorted = table.sorted();
  const std::vector<double>& values = table.values;
  std::uniform_int_distribution<size_t> pick(0, values.size() - 1);
  std::uniform_int_distribution<int> off(-3, 3);
  auto nudged = [&](double v, int ulps) {
    for (int i = 0; i < std::abs(ulps); ++i) v = std::nextafter(v, ulps < 0 ? -kInf : kInf);
    return v;
  };
  int found = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    Operator op = static_cast<Operator>(trial % 4);
    Varying side = (trial / 4) % 2 ? Varying::kLeft : Varying::kRight;
    double x = trial % 50 == 0 ? 0.0 : values[pick(rng)];
    double target = step(op, side, x, values[pick(rng)]);
    if (!std::isfinite(target)) continue;
    double lo = nudged(target, off(rng));
    double hi = nudged(lo, std::abs(off(rng)));
    SearchHints hints;
    IndexRanges ranges = preimage_among(sorted, op, side, x, lo, hi, &hints);
    std::vector<bool> in(values.size(), false);
    for (int k = 0; k < ranges.count; ++k) {
      for (size_t i = ranges.first[k]; i < ranges.last[k]; ++i) in[i] = true;
    }
    for (size_t i = 0; i < values.size(); ++i) {
      bool divides_by_zero = op == kDiv && (side == Varying::kRight ? values[i] : x) == 0;
      bool expected = !divides_by_zero && lands(op, side, x, values[i], lo, hi);
      found += expected;
      ASSERT_EQ(in[i], expected) << "op " << op << " x " << x << " y " << values[i] << " [" << lo
                                 << ", " << hi << "]";
    }
  }
  EXPECT_GT(found, 1000);  // the targets were mostly in reach
}

// The entries that the bound leaves out have no partner landing in the
// range, for tables with and without negative values, zero and values
// near the largest double; the runs it keeps are ascending and apart.
TEST(Preimage, ReachingEntriesLeaveOutOnlyEntriesThatFindNothing) {
  auto sorted_of = [](std::vector<double>* values) {
    std::sort(values->begin(), values->end());
    values->erase(std::unique(values->begin(), values->end()), values->end());
    auto zeros = std::equal_range(values->begin(), values->end(), 0.0);
    return SortedValues{values->data(), values->size(),
                        static_cast<size_t>(zeros.first - values->begin()),
                        static_cast<size_t>(zeros.second - values->begin())};
  };
  std::vector<std::vector<double>> tables = {
      {1, 2, 3, 7, 12.5, 40},
      {-9, -2.5, -1, 0, 0.125, 3, 8},
      {-40, -7, -3},
      {0},
      {-kMax, -1e300, -0.5, 0.5, 1e300, kMax},
      {1.0 / 3, 0.2, 5, 1e-300, 6e5},
  };
  std::vector<SortedValues> sorted;
  for (std::vector<double>& table : tables) sorted.push_back(sorted_of(&table));
  std::vector<ValueRange> ranges = {{0, 0},        {6, 6},     {-2.5, -2.5}, {1e6, 1e6},
                                    {-3, 4},       {100, 1e9}, {0.04, 0.04}, {kMax, kMax},
                                    {-kMax, kMax}, {-3, 0.5}};
  for (const SortedValues& fixed : sorted) {
    for (const SortedValues& others : sorted) {
      for (int code = kAdd; code <= kDiv; ++code) {
        Operator op = static_cast<Operator>(code);
        for (Varying side : {Varying::kRight, Varying::kLeft}) {
          for (ValueRange range : ranges) {
            EntryRuns runs = reaching_entries(fixed, others, op, side, range.lo, range.hi);
            std::vector<bool> kept(fixed.size, false);
            for (int k = 0; k < runs.count; ++k) {
              if (k > 0) {
                EXPECT_LE(runs.last[k - 1], runs.first[k]);
              }
              EXPECT_LT(runs.first[k], runs.last[k]);
              for (size_t i = runs.first[k]; i < runs.last[k]; ++i) kept[i] = true;
            }
            for (size_t i = 0; i < fixed.size; ++i) {
              if (kept[i]) continue;
              SearchHints hints;
              IndexRanges found =
                  preimage_among(others, op, side, fixed.values[i], range.lo, range.hi, &hints);
              EXPECT_EQ(found.count, 0) << "op " << code << " x " << fixed.values[i] << " range ["
                                        << range.lo << ", " << range.hi << "]";
            }
          }
        }
      }
    }
  }
  // Out of reach altogether, nothing is tried.
  EXPECT_EQ(reaching_entries(sorted[0], sorted[0], kAdd, Varying::kRight, 1e6, 1e6).count, 0);
  EXPECT_EQ(reaching_entries(sorted[0], sorted[0], kMul, Varying::kLeft, 0.5, 0.5).count, 0);
}

}  // namespace
