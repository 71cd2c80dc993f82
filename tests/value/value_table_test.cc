#include "value/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/bit_layouts.h"
#include "core/ordered_key.h"

namespace {

uint64_t pattern(double x) { return std::bit_cast<uint64_t>(x); }

// From this many candidates on, a table's candidates are radix sorted.
constexpr size_t kRadixFrom = size_t{1} << 15;

struct KeysCase {
  std::string name;
  std::vector<double> values;  ///< no -0: merging zeros comes before the keys
};

// Sizes at the edge of the radix sort and past it; repeats; values that
// share every low digit of their keys (small integers), that differ in the
// top digit alone (signed powers of two), or that are all one value.
std::vector<KeysCase> keys_cases() {
  std::mt19937_64 random(5);
  auto small_integers = [&](size_t count) {
    std::vector<double> v(count);
    for (double& x : v) x = static_cast<double>(static_cast<int>(random() % 2001) - 1000);
    return v;
  };
  std::vector<KeysCase> table = {
      {"below the radix sort", small_integers(kRadixFrom - 1)},
      {"small integers", small_integers(kRadixFrom)},
      {"one value throughout", std::vector<double>(kRadixFrom + 3, -2.5)},
  };
  std::vector<double> powers(kRadixFrom + 1);
  for (double& x : powers) {
    x = std::ldexp(random() % 2 ? 1.0 : -1.0, static_cast<int>(random() % 2001) - 1000);
  }
  table.push_back({"signed powers of two", powers});
  // Any finite double, a third of them repeated.
  std::vector<double> mixed;
  while (mixed.size() < 2 * kRadixFrom + 7) {
    double x = std::bit_cast<double>(random());
    if (!std::isfinite(x) || pattern(x) == pattern(-0.0)) continue;
    mixed.push_back(x);
    if (random() % 3 == 0) mixed.push_back(x);
  }
  mixed.push_back(0.0);
  std::shuffle(mixed.begin(), mixed.end(), random);
  table.push_back({"mixed magnitudes and signs", mixed});
  // Keys whose every digit comes from a few: many keys share their higher
  // digits and differ in a lower one, so every digit's pass must order them.
  const uint64_t kDigits[] = {0x0000, 0x0001, 0x3FF0, 0x8000, 0xC000, 0xFFFF};
  std::vector<double> shared;
  while (shared.size() < kRadixFrom + 11) {
    uint64_t bits = 0;
    for (int d = 0; d < 4; ++d) bits = bits << 16 | kDigits[random() % std::size(kDigits)];
    double x = std::bit_cast<double>(bits);
    if (std::isfinite(x) && bits != pattern(-0.0)) shared.push_back(x);
  }
  table.push_back({"digits shared in every place", shared});
  return table;
}

// The distinct values, ascending, by a plain sort.
std::vector<double> plainly_sorted(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

void expect_values(const ValueTable& table, const std::vector<double>& expected) {
  ASSERT_EQ(table.values.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(pattern(table.values[i]), pattern(expected[i])) << "value " << i;
  }
  size_t below = std::lower_bound(expected.begin(), expected.end(), 0.0) - expected.begin();
  size_t up_to = std::upper_bound(expected.begin(), expected.end(), 0.0) - expected.begin();
  EXPECT_EQ(table.zeros_begin, below);
  EXPECT_EQ(table.zeros_end, up_to);
}

TEST(ValueTable, KeysSortAsAPlainSort) {
  for (const KeysCase& c : keys_cases()) {
    SCOPED_TRACE(c.name);
    std::vector<uint64_t> keys;
    for (double x : c.values) keys.push_back(ordered_key(x));
    std::vector<uint64_t> scratch;
    ValueTable table = table_of_keys(&keys, &scratch);
    EXPECT_FALSE(table.derived);
    expect_values(table, plainly_sorted(c.values));
  }
}

// Each candidate carries its own place in the input as its derivation, so
// that every derivation must land under its own value.
TEST(ValueTable, CandidatesSortAsAPlainSortWithTheirDerivations) {
  for (const KeysCase& c : keys_cases()) {
    SCOPED_TRACE(c.name);
    std::vector<Candidate> candidates;
    for (size_t i = 0; i < c.values.size(); ++i)
      candidates.push_back({ordered_key(c.values[i]), i});
    std::vector<Candidate> scratch;
    ValueTable table = table_of_candidates(&candidates, &scratch, kValueIndexBits);
    std::vector<double> expected = plainly_sorted(c.values);
    expect_values(table, expected);
    ASSERT_EQ(table.starts.size(), expected.size() + 1);
    EXPECT_EQ(table.starts.back(), c.values.size());
    for (size_t v = 0; v < expected.size(); ++v) {
      for (uint32_t d = table.starts[v]; d < table.starts[v + 1]; ++d) {
        ASSERT_EQ(pattern(c.values[table.derivations[d]]), pattern(expected[v]));
      }
    }
    std::vector<uint64_t> held = table.derivations;
    std::sort(held.begin(), held.end());
    for (size_t i = 0; i < held.size(); ++i) ASSERT_EQ(held[i], i) << "each candidate once";
  }
}

// A table built from the steps between two parts, through the radix sort:
// zeros of both signs come out of the steps (0 × -3, -0 × 3, 3 - 3) and
// stand as one +0, and each value keeps exactly the steps that give it.
TEST(ValueTable, BuiltTablesHoldEachStepUnderItsValueAndOneZero) {
  std::vector<double> left;
  std::vector<double> right = {-0.0};
  for (int k = -45; k <= 45; ++k) {
    left.push_back(k);
    if (k != 0) right.push_back(k);
  }
  ASSERT_GE(split_candidates(left.size(), right.size()), kRadixFrom);
  const uint32_t kLeftPart = 3;
  // The steps written out: small integers, so only a zero divisor is
  // refused.
  using Step = std::tuple<int, uint32_t, uint32_t>;  // operator, left, right
  std::vector<std::pair<double, Step>> steps;
  for (int op = kAdd; op <= kDiv; ++op) {
    for (uint32_t li = 0; li < left.size(); ++li) {
      for (uint32_t ri = 0; ri < right.size(); ++ri) {
        double a = left[li];
        double b = right[ri];
        if (op == kDiv && b == 0) continue;
        double r = op == kAdd ? a + b : op == kSub ? a - b : op == kMul ? a * b : a / b;
        steps.push_back({r, {op, li, ri}});
      }
    }
  }
  // A plain sort by value, where -0 == +0: equal values group together.
  std::stable_sort(steps.begin(), steps.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<double> expected;
  std::vector<std::set<Step>> expected_steps;
  for (const auto& [value, step] : steps) {
    if (expected.empty() || expected.back() != value) {
      expected.push_back(value == 0 ? 0.0 : value);
      expected_steps.emplace_back();
    }
    expected_steps.back().insert(step);
  }
  auto splits = [&](auto visit) { visit(kLeftPart, left, right); };
  for (bool derived : {true, false}) {
    SCOPED_TRACE(derived ? "with derivations" : "values alone");
    BuildBuffers buffers;
    ValueTable table = build_table(splits, derived, kValueIndexBits, &buffers);
    EXPECT_EQ(table.derived, derived);
    expect_values(table, expected);
    EXPECT_EQ(table.zeros_end - table.zeros_begin, 1u);
    if (!derived) continue;
    for (size_t v = 0; v < expected.size(); ++v) {
      std::set<Step> held;
      for (uint32_t d = table.starts[v]; d < table.starts[v + 1]; ++d) {
        Derivation derivation = table.derivation(d);
        EXPECT_EQ(derivation.left_part, kLeftPart);
        held.insert({derivation.op, derivation.left, derivation.right});
      }
      ASSERT_EQ(held, expected_steps[v]) << "value " << expected[v];
    }
  }
}

// A derivation's fields come back as they went in, at the widths both
// kinds of table use.
TEST(ValueTable, DerivationsPackAndUnpack) {
  const std::tuple<int, uint32_t, Operator, uint32_t, uint32_t> rows[] = {
      {kValueIndexBits, 0, kAdd, 0, 0},
      {kValueIndexBits, kMaxNumbers - 1, kDiv, (1u << kValueIndexBits) - 1,
       (1u << kValueIndexBits) - 1},
      {kValueIndexBits, 7, kSub, 12345, 1},
      {kMultisetIndexBits, (1u << kSubMultisetBits) - 1, kMul, (1u << kMultisetIndexBits) - 1, 0},
      {kMultisetIndexBits, 1, kDiv, 0, (1u << kMultisetIndexBits) - 1},
  };
  for (const auto& [bits, part, op, l, r] : rows) {
    Derivation back = unpack_derivation(pack_derivation({part, op, l, r}, bits), bits);
    EXPECT_EQ(back.left_part, part);
    EXPECT_EQ(back.op, op);
    EXPECT_EQ(back.left, l);
    EXPECT_EQ(back.right, r);
  }
}

}  // namespace
