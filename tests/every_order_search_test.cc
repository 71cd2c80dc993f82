/*
 * Runs the search that takes every order at once and holds its lines against those of the
 * reference search for the same input. Each case is repeated for a range of table lengths, with
 * and without derived tables, because these settings must not change the result. Fixed cases pick
 * out known edges, and generated ones widen the cover.
 */
#include "every_order_search.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "reference_search.h"
#include "search_cases.h"

namespace {

// Every order at once, with tables of the given size (0: by cost); with
// derived false the largest tables hold their values alone.
SearchChoice every_order(int longest, bool derived = true) {
  SearchChoice choice;
  // Set outright, so that even a tiny case takes this path.
  choice.path = SearchChoice::Path::kEveryOrder;
  choice.value.tables.longest = longest;
  if (!derived) choice.value.tables.derivation_budget = 0;
  return choice;
}

std::vector<int> table_sizes(int n) {
  std::vector<int> sizes;
  // From half of n, rounded up, to n - 1: six numbers give 3, 4 and 5, three give only 2. The max
  // keeps the range from being empty for a single number.
  for (int longest = (n + 1) / 2; longest <= std::max(1, n - 1); ++longest) sizes.push_back(longest);
  return sizes;
}

void expect_every_size_as_plain(const Case& c) {
  // Does not depend on the table settings, so one reference run serves them all.
  Lines expected = reference_run_lines(c.nums, c.ans, true, c.com_flag, c.max_count);
  for (int longest : table_sizes(static_cast<int>(c.nums.size()))) {
    for (bool derived : {true, false}) {
      SCOPED_TRACE("tables of " + std::to_string(longest) + (derived ? "" : ", values alone"));
      EXPECT_EQ(fast_run_lines(c.nums, c.ans, true, c.com_flag, c.max_count, {},
                               every_order(longest, derived)),
                expected);
    }
  }
}

// 9007199254740993 is 2^53 + 1, which a double rounds to 2^53, so two different integers become
// equal values there. The five-number cases stop at a limit partway through.
TEST(EveryOrderSearch, WorkedExamples) {
  const Case cases[] = {
      {{1, 2, 3}, 6, true, false, -1},
      {{2, 2, 3}, 7, true, false, -1},
      {{2, 2, 2, 3}, 12, true, false, -1},
      {{1, 1, 2, 2}, 4, true, false, -1},
      {{0, 0, 3, -3}, 0, true, false, -1},
      {{8, 4, 2, 1}, 2, true, true, -1},
      {{1, 49, 49, 3}, 3, true, false, -1},
      {{9007199254740993, 9007199254740992, 1, 2}, 9007199254740994, true, false, -1},
      {{INT64_MAX, INT64_MIN, 1, 2}, 0, true, false, -1},
      {{1, 2, 3, 4, 5}, 15, true, false, 30},
      {{1, 2, 3, 4, 5}, 15, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nums.size() << " numbers, answer " << c.ans);
    expect_every_size_as_plain(c);
  }
}

TEST(EveryOrderSearch, GeneratedCasesAsThePlainSearch) {
  // The fixed seed repeats the same cases on each run; one generator feeds them all, so changing a
  // loop bound also changes later cases.
  std::mt19937_64 random(18);
  for (int n = 3; n <= 6; ++n) {
    for (int i = 0; i < 12; ++i) {
      Case c = generate(random, n, true);
      SCOPED_TRACE(testing::Message() << n << " numbers, case " << i << ", answer " << c.ans);
      expect_every_size_as_plain(c);
    }
  }
}

}  // namespace
