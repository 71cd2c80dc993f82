#include "value/table_growth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/bit_layouts.h"
#include "every_order/multiset_growth.h"
#include "value/span_growth.h"

namespace {

// The bounds every growth keeps where the budgets allow: half the numbers,
// rounded up, so that one side of every split of a larger part is tabled;
// all but one, so that the root is always a query.
int least_longest(int n) { return (n + 1) / 2; }
int most_longest(int n) { return std::max(1, n - 1); }

struct LimitsCase {
  std::string name;
  ValueTableLimits limits;
};

ValueTableLimits with(void (*change)(ValueTableLimits*)) {
  ValueTableLimits limits;
  change(&limits);
  return limits;
}

// By cost with the usual budgets, with none to spare, with derivations
// never or always, and lengths asked for below, within and above the
// bounds.
const LimitsCase kLimits[] = {
    {"by cost", {}},
    {"no budget beyond the least", with([](ValueTableLimits* l) { l->value_budget = 0; })},
    {"values alone", with([](ValueTableLimits* l) { l->derivation_budget = 0; })},
    {"derivations throughout",
     with([](ValueTableLimits* l) { l->derivation_budget = UINT64_MAX; })},
    {"asked for one number", with([](ValueTableLimits* l) { l->longest = 1; })},
    {"asked for four numbers", with([](ValueTableLimits* l) { l->longest = 4; })},
    {"asked for more than there are", with([](ValueTableLimits* l) { l->longest = 100; })},
};

const std::vector<std::vector<int64_t>> kNumbers = {
    {3, 4},
    {1, 2, 3},
    {2, 2, 2, 2},
    {1, 2, 3, 4, 5},
    {-3, 0, 5, 7, -3, 2},
    {1, 2, 3, 4, 5, 6, 7},
    {9, 9, 9, 9, 9, 9, 9, 9},
};

// The length the limits ask for, kept within the bounds; 0 by cost.
int asked(const ValueTableLimits& limits, int n) {
  if (limits.longest == 0) return 0;
  return std::clamp(limits.longest, least_longest(n), most_longest(n));
}

TEST(TableGrowth, SpansStayWithinTheBoundsAndTheBudgets) {
  for (const std::vector<int64_t>& nums : kNumbers) {
    std::vector<double> par(nums.begin(), nums.end());
    int n = static_cast<int>(par.size());
    for (const LimitsCase& c : kLimits) {
      SCOPED_TRACE(std::to_string(n) + " numbers, " + c.name);
      SpanTables tables(par);
      grow_span_tables(&tables, n, c.limits, 2);
      int longest = tables.longest();
      EXPECT_GE(longest, least_longest(n));
      EXPECT_LE(longest, most_longest(n));
      if (asked(c.limits, n) > 0) {
        EXPECT_EQ(longest, asked(c.limits, n));
      }
      if (c.limits.longest == 0 && c.limits.value_budget == 0) {
        EXPECT_EQ(longest, least_longest(n));
      }
      for (int count = 2; count <= longest; ++count) {
        uint64_t candidates = tables.candidates(count);
        // Past the least length, by cost, a length is built only within
        // the budget of candidate steps.
        if (c.limits.longest == 0 && count > least_longest(n)) {
          EXPECT_LE(candidates, c.limits.value_budget) << count << " numbers a span";
        }
        bool derived = candidates <= c.limits.derivation_budget;
        for (int lo = 0; lo + count <= n; ++lo) {
          EXPECT_EQ(tables.table(lo, count).derived, derived) << count << " numbers a span";
        }
      }
    }
  }
}

TEST(TableGrowth, SpansGrowAlikeOnAnyThreadCount) {
  std::vector<double> par = {1, 2, 3, 4, 5, 6, 7};
  SpanTables one(par);
  grow_span_tables(&one, 7, {}, 1);
  SpanTables three(par);
  grow_span_tables(&three, 7, {}, 3);
  ASSERT_EQ(one.longest(), three.longest());
  for (int count = 1; count <= one.longest(); ++count) {
    for (int lo = 0; lo + count <= 7; ++lo) {
      EXPECT_EQ(one.table(lo, count).values, three.table(lo, count).values);
      EXPECT_EQ(one.table(lo, count).derivations, three.table(lo, count).derivations);
    }
  }
}

TEST(TableGrowth, SubMultisetsStayWithinTheBoundsAndTheBudgets) {
  for (const std::vector<int64_t>& nums : kNumbers) {
    NumberMultiset numbers(nums);
    int n = numbers.size();
    for (const LimitsCase& c : kLimits) {
      SCOPED_TRACE(std::to_string(n) + " numbers, " + c.name);
      MultisetTables tables(numbers);
      ASSERT_TRUE(grow_multiset_tables(&tables, c.limits, 2));
      int longest = tables.longest();
      EXPECT_GE(longest, least_longest(n));
      EXPECT_LE(longest, most_longest(n));
      if (asked(c.limits, n) > 0) {
        EXPECT_EQ(longest, asked(c.limits, n));
      }
      for (int count = 2; count <= longest; ++count) {
        uint64_t candidates = tables.candidates(count);
        EXPECT_LE(candidates, c.limits.multiset_value_budget);
        EXPECT_LE(tables.most_candidates(count), kMostMultisetTableValues);
        bool derived = candidates <= c.limits.derivation_budget;
        for (uint32_t id = 1; id < numbers.ids(); ++id) {
          if (numbers.count(id) == count) {
            EXPECT_EQ(tables.table(id).derived, derived) << id;
          }
        }
      }
    }
  }
}

// Budgets that even half the numbers pass: the growth says so, having
// built less than half, and a size past the budget is never built.
TEST(TableGrowth, SubMultisetsRefuseWhenHalfTheNumbersPassTheBudgets) {
  const LimitsCase tight[] = {
      {"no candidate steps", with([](ValueTableLimits* l) { l->multiset_value_budget = 0; })},
      {"no bytes", with([](ValueTableLimits* l) {
         l->multiset_value_bytes = 0;
         l->multiset_half_value_bytes = 0;
       })},
  };
  for (const std::vector<int64_t>& nums : kNumbers) {
    NumberMultiset numbers(nums);
    int n = numbers.size();
    for (const LimitsCase& c : tight) {
      SCOPED_TRACE(std::to_string(n) + " numbers, " + c.name);
      MultisetTables tables(numbers);
      bool grown = grow_multiset_tables(&tables, c.limits, 1);
      // Two or three numbers need no table beyond the numbers themselves:
      // one side of each split is a number.
      EXPECT_EQ(grown, n <= 3);
      EXPECT_EQ(tables.longest(), 1);
    }
  }
}

// Seven numbers whose tables of three fit and of four do not: tables of
// three still leave one side of every split tabled, so the growth goes on
// from them, where it once refused.
TEST(TableGrowth, SubMultisetsSettleForHalfRoundedDown) {
  NumberMultiset numbers({1, 2, 3, 4, 5, 6, 7});
  MultisetTables probe(numbers);
  probe.grow(true);
  probe.grow(true);
  ValueTableLimits limits;
  limits.multiset_value_budget = probe.candidates(4) - 1;
  ASSERT_GE(limits.multiset_value_budget, probe.candidates(3));
  MultisetTables tables(numbers);
  EXPECT_TRUE(grow_multiset_tables(&tables, limits, 2));
  EXPECT_EQ(tables.longest(), 3);
  limits.multiset_value_budget = probe.candidates(3) - 1;
  MultisetTables refused(numbers);
  EXPECT_FALSE(grow_multiset_tables(&refused, limits, 2));
}

// The larger budget of bytes carries the tables up to half the numbers,
// rounded up, where the query would recurse deepest; past it, only the
// budget of a size grown because it pays.
TEST(TableGrowth, SubMultisetsTakeTheLargerBudgetUpToHalfRoundedUp) {
  NumberMultiset numbers({1, 2, 3, 4, 5, 6, 7});
  ValueTableLimits limits;
  limits.multiset_value_bytes = 0;
  MultisetTables tables(numbers);
  EXPECT_TRUE(grow_multiset_tables(&tables, limits, 2));
  EXPECT_EQ(tables.longest(), 4);
}

}  // namespace
