#include "value/value_search.h"

#include <gtest/gtest.h>

#include <random>

#include "core/arrangements.h"
#include "reference_search.h"
#include "search_cases.h"
#include "worked_examples.h"

namespace {

SearchChoice by_value(int longest, bool derived = true) {
  return forced_by_value(SearchChoice::Path::kValue, longest, derived);
}

SearchChoice exhaustive() {
  SearchChoice choice;
  choice.path = SearchChoice::Path::kExhaustive;
  return choice;
}

// The plain search's lines, computed once, against the value search at
// every tabled length, with derivations and with values alone.
void expect_every_length_as_plain(const Case& c) {
  Lines expected = reference_run_lines(c.nums, c.ans, c.rand_flag, c.com_flag, c.max_count);
  for (int longest : table_sizes(static_cast<int>(c.nums.size()))) {
    for (bool derived : {true, false}) {
      SCOPED_TRACE("tables of " + std::to_string(longest) + (derived ? "" : ", values alone"));
      EXPECT_EQ(fast_run_lines(c.nums, c.ans, c.rand_flag, c.com_flag, c.max_count,
                               by_value(longest, derived)),
                expected);
    }
  }
}

TEST(ValueSearch, WorkedExamples) {
  for (const WorkedExample& example : kWorkedExamples) {
    expect_every_length_as_plain(case_of(example, false));
  }
}

// Zeros of both signs in every place, as numbers and as results (0×-3 is
// -0), and the guards at the largest magnitudes.
TEST(ValueSearch, ZerosNegativesAndTheEdges) {
  const Numbers zeros[] = {{0, 0, 0, 0},
                           {0, -3, 0, 3, -1},
                           {-1, 0, 1, 0, -1},
                           {0, -2, 5, 0, -2, 0},
                           {3, 0, -3, 0, 0, 3}};
  for (const Numbers& nums : zeros) {
    for (int64_t ans : {int64_t{0}, int64_t{1}, int64_t{-3}, int64_t{9}}) {
      expect_every_length_as_plain({nums, ans, false, false, -1});
    }
  }
  const Numbers edges[] = {{INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX},
                           {INT64_MIN, INT64_MIN, -1, INT64_MIN, 0},
                           {9007199254740993, 9007199254740992, 1, -1, 3},
                           {3037000499, 3037000499, 3037000499, 2, 7}};
  for (const Numbers& nums : edges) {
    for (int64_t ans : {INT64_MAX, INT64_MIN, int64_t{0}, int64_t{1}, nums[0]}) {
      expect_every_length_as_plain({nums, ans, false, false, -1});
    }
  }
}

// Generated cases, each at every tabled length, under -r now and then.
class ValueDifferential : public testing::TestWithParam<int> {};

TEST_P(ValueDifferential, SameLinesAsThePlainSearch) {
  std::mt19937_64 random(GetParam() + 5000);
  int n = 3 + GetParam() % 5;  // 3 to 7 numbers
  bool rand_flag = n <= 4 && GetParam() % 4 == 0;
  Case c = generate(random, n, rand_flag);
  if (n == 7 && c.max_count < 0) c.max_count = 200;  // keeps the plain search short
  SCOPED_TRACE("seed " + std::to_string(GetParam()));
  expect_every_length_as_plain(c);
}

INSTANTIATE_TEST_SUITE_P(Generated, ValueDifferential, testing::Range(0, 60));

// Windows of a few formulas each: every formula in exactly one, written
// in order, with the record of printed lines and the count carried from
// window to window, and count limits that stop inside a window or at its
// end.
TEST(ValueSearch, WindowsAsThePlainSearch) {
  const Case cases[] = {
      {{0, 0, 0, 0, 0}, 0, false, false, -1},
      {{0, -3, 0, 3, -1}, 0, false, false, -1},
      {{1, 1, 1, 1, 1, 1}, 1, false, true, -1},
      {{8, 2, 2, 4, 1}, 4, false, false, -1},
      {{1, 49, 49, 3, 3}, 1, false, false, -1},
      {{-2, 6, -2, 6, 3, 1}, 2, false, true, -1},
      {{9007199254740993, 9007199254740992, 1, -1, 3}, 1, false, false, -1},
      {{2, 3}, 6, false, false, -1},
  };
  for (const Case& c : cases) {
    Lines all = reference_run_lines(c.nums, c.ans, false, c.com_flag, -1);
    for (uint64_t window : {1, 2, 3, 7, 40}) {
      SearchChoice choice = by_value(0);
      choice.value.window_formulas = window;
      SCOPED_TRACE("window of " + std::to_string(window));
      EXPECT_EQ(fast_run_lines(c.nums, c.ans, false, c.com_flag, -1, choice), all);
      for (size_t limit = 1; limit <= std::min<size_t>(all.size(), 12); ++limit) {
        EXPECT_EQ(
            fast_run_lines(c.nums, c.ans, false, c.com_flag, static_cast<int64_t>(limit), choice),
            Lines(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(limit)));
      }
    }
  }
}

// Generated cases of 3 to 7 numbers in windows of a few formulas, at the
// smallest and largest tables.
class ValueWindows : public testing::TestWithParam<int> {};

TEST_P(ValueWindows, SameLinesAsThePlainSearch) {
  std::mt19937_64 random(GetParam() + 7000);
  int n = 3 + GetParam() % 5;
  Case c = generate(random, n, false);
  if (n == 7 && c.max_count < 0) c.max_count = 300;
  Lines expected = reference_run_lines(c.nums, c.ans, false, c.com_flag, c.max_count);
  for (int longest : {(n + 1) / 2, n - 1}) {
    SearchChoice choice = by_value(longest);
    choice.value.window_formulas = 1 + GetParam() % 9;
    SCOPED_TRACE("seed " + std::to_string(GetParam()) + ", tables of " + std::to_string(longest));
    EXPECT_EQ(fast_run_lines(c.nums, c.ans, false, c.com_flag, c.max_count, choice), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Generated, ValueWindows, testing::Range(0, 40));

// By cost, under a count limit, the exhaustive search hands over to the
// value search, whose windows hold a few formulas.
TEST(ValueSearch, WindowsAfterTheExhaustiveSearch) {
  SearchChoice hybrid;
  hybrid.value_from_count = 3;
  hybrid.exhaustive_budget = 512;
  hybrid.value.window_formulas = 3;
  const Case cases[] = {
      {{0, 0, 0, 0, 0}, 0, false, false, 1000},
      {{8, 2, 2, 4, 1}, 4, false, false, 1000},
      {{8, 2, 2, 4, 1}, 4, false, false, 17},
  };
  for (const Case& c : cases) expect_same_as_plain(c, hybrid);
}

// Beyond the plain search's reach, against the exhaustive search.
class ValueAgainstExhaustive : public testing::TestWithParam<int> {};

TEST_P(ValueAgainstExhaustive, SameLines) {
  std::mt19937_64 random(GetParam() + 9000);
  int n = 8 + GetParam() % 3;  // 8 to 10 numbers
  Case c = generate(random, n, false);
  Lines expected = fast_run_lines(c.nums, c.ans, false, c.com_flag, c.max_count, exhaustive());
  for (int longest : {(n + 1) / 2, n - 2}) {
    SCOPED_TRACE("seed " + std::to_string(GetParam()) + ", tables of " + std::to_string(longest));
    EXPECT_EQ(fast_run_lines(c.nums, c.ans, false, c.com_flag, c.max_count, by_value(longest)),
              expected);
  }
  // In windows of a few hundred formulas.
  SearchChoice windows = by_value((n + 1) / 2);
  windows.value.window_formulas = 200;
  EXPECT_EQ(fast_run_lines(c.nums, c.ans, false, c.com_flag, c.max_count, windows), expected);
  EXPECT_EQ(
      fast_run_lines(c.nums, c.ans, false, c.com_flag, c.max_count, by_value((n + 1) / 2, false)),
      expected);
}

INSTANTIATE_TEST_SUITE_P(Generated, ValueAgainstExhaustive, testing::Range(0, 9));

// The exhaustive search of eleven numbers, the oracle, is nearly all of
// this test's time: it runs on two threads.
TEST(ValueSearch, ElevenNumbersAgainstExhaustive) {
  Numbers nums = {7, 3, 11, 2, 5, 13, 1, 9, 4, 6, 8};
  SearchChoice oracle = exhaustive();
  oracle.threads = 2;
  EXPECT_EQ(fast_run_lines(nums, -77777, false, false, -1, by_value(0)),
            fast_run_lines(nums, -77777, false, false, -1, oracle));
}

// By cost, a count-limited run starts exhaustive and hands the groupings
// left over to the value search once its budget is spent: the record of
// printed lines and the count carry over.
TEST(ValueSearch, SwitchFromExhaustiveKeepsLinesAndCount) {
  Numbers nums = {8, 2, 2, 4, 1};
  int64_t ans = 4;
  Lines all = reference_run_lines(nums, ans, false, false, -1);
  ASSERT_GT(all.size(), 20u);
  SearchChoice hybrid;
  hybrid.value_from_count = 3;
  // Five numbers have 256 operator rows a grouping: the switch comes after
  // the first, the third or the sixth grouping.
  for (uint64_t budget : {uint64_t{1}, uint64_t{512}, uint64_t{1536}}) {
    hybrid.exhaustive_budget = budget;
    for (int64_t limit : {int64_t{1}, int64_t{2}, int64_t{5}, int64_t{11}, int64_t{19}}) {
      SCOPED_TRACE("budget " + std::to_string(budget) + ", limit " + std::to_string(limit));
      EXPECT_EQ(fast_run_lines(nums, ans, false, false, limit, hybrid),
                Lines(all.begin(), all.begin() + limit));
    }
    EXPECT_EQ(fast_run_lines(nums, ans, false, false, 1000, hybrid), all);
  }
}

// Under -r each order goes by value from value_from_count on: the same
// lines as the exhaustive search, through count limits that stop inside an
// order and between orders, an exhaustive budget spent in the first order
// or orders later, and windows of a few formulas.
TEST(ValueSearch, EveryOrderByValueAsTheExhaustiveSearch) {
  const Numbers nums = {1, 1, 1, 1, 1, 1, 2, 3};  // 56 orders
  const int64_t ans = 40;
  Lines all = fast_run_lines(nums, ans, true, false, -1, exhaustive());
  ASSERT_EQ(all.size(), 380u);
  SearchChoice per_order;
  per_order.value_from_count = 8;
  EXPECT_EQ(fast_run_lines(nums, ans, true, false, -1, per_order), all);
  struct Budgets {
    uint64_t exhaustive;
    uint64_t window;
  };
  // Eight numbers have 16,384 operator rows a grouping and 429 groupings.
  for (Budgets budgets :
       {Budgets{1, 1 << 26}, Budgets{uint64_t{16384} * 500, 1 << 26},
        Budgets{uint64_t{16384} * 429 * 3, 1 << 26}, Budgets{1, 3}, Budgets{1, 1}}) {
    per_order.exhaustive_budget = budgets.exhaustive;
    per_order.value.window_formulas = budgets.window;
    for (int64_t limit : {1, 7, 20, 21, 200, 380, 1000}) {
      SCOPED_TRACE("budgets " + std::to_string(budgets.exhaustive) + " and " +
                   std::to_string(budgets.window) + ", limit " + std::to_string(limit));
      Lines expected(all.begin(), all.begin() + std::min<int64_t>(limit, all.size()));
      EXPECT_EQ(fast_run_lines(nums, ans, true, false, limit, per_order), expected);
    }
    EXPECT_EQ(fast_run_lines(nums, ans, true, false, -1, per_order), all);
  }
}

// Eleven numbers with few distinct orders: under -r each order by value,
// as the program chooses, prints each order's lines in turn. The first and
// the last order, the two with answers, are held against the exhaustive
// search; the others, against the value search of that order alone (an
// exhaustive search of every order takes half a minute).
TEST(ValueSearch, ElevenNumbersInEveryOrderAgainstExhaustive) {
  const Numbers nums = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3};
  const int64_t ans = 1027;
  SearchChoice by_cost;
  by_cost.threads = 2;
  SearchChoice exhaustive_choice = exhaustive();
  exhaustive_choice.threads = 2;
  std::vector<Numbers> orders;
  for_each_arrangement(nums, true, [&orders](const std::vector<int64_t>& par) {
    orders.push_back(par);
    return true;
  });
  ASSERT_EQ(orders.size(), 11u);
  Lines expected;
  for (size_t k = 0; k < orders.size(); ++k) {
    bool sampled = k == 0 || k == orders.size() - 1;
    Lines lines =
        fast_run_lines(orders[k], ans, false, false, -1, sampled ? exhaustive_choice : by_cost);
    if (sampled) {
      EXPECT_FALSE(lines.empty()) << "order " << k;
      EXPECT_EQ(fast_run_lines(orders[k], ans, false, false, -1, by_cost), lines) << "order " << k;
    }
    expected.insert(expected.end(), lines.begin(), lines.end());
  }
  EXPECT_EQ(fast_run_lines(nums, ans, true, false, -1, by_cost), expected);
}

// Answers so rich that the first small window finds more formulas than it
// spans row codes: the full windows after it reach only as far as they
// would fill, and every line still comes once, in order.
TEST(ValueSearch, RichAnswersInWindowsAsTheExhaustiveSearch) {
  Numbers nums = {1, 1, 2, 2, 3, 3, 4, 4, 5};
  SearchChoice windows = by_value(0);
  windows.value.window_formulas = uint64_t{1} << 17;
  for (int64_t limit : {int64_t{20000}, int64_t{400000}}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    EXPECT_EQ(fast_run_lines(nums, 0, false, false, limit, windows),
              fast_run_lines(nums, 0, false, false, limit, exhaustive()));
  }
}

}  // namespace
