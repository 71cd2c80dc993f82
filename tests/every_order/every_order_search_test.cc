#include "every_order/every_order_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "every_order/multiset_growth.h"
#include "search/search.h"
#include "reference_search.h"
#include "search_cases.h"
#include "worked_examples.h"
#include "value/value_search.h"

namespace {

SearchChoice every_order(int longest, bool derived = true) {
  return forced_by_value(SearchChoice::Path::kEveryOrder, longest, derived);
}

void expect_every_size_as_plain(const Case& c) {
  Lines expected = reference_run_lines(c.nums, c.ans, true, c.com_flag, c.max_count);
  for (int longest : table_sizes(static_cast<int>(c.nums.size()))) {
    for (bool derived : {true, false}) {
      SCOPED_TRACE("tables of " + std::to_string(longest) + (derived ? "" : ", values alone"));
      EXPECT_EQ(fast_run_lines(c.nums, c.ans, true, c.com_flag, c.max_count,
                               every_order(longest, derived)),
                expected);
    }
  }
}

TEST(EveryOrderSearch, WorkedExamples) {
  for (const WorkedExample& example : kWorkedExamples) {
    SCOPED_TRACE(testing::Message() << example.nums.size() << " numbers, answer " << example.ans);
    expect_every_size_as_plain(case_of(example, true));
  }
}

TEST(EveryOrderSearch, GeneratedCasesAsThePlainSearch) {
  std::mt19937_64 random(18);
  for (int n = 3; n <= 6; ++n) {
    for (int i = 0; i < 12; ++i) {
      Case c = generate(random, n, true);
      SCOPED_TRACE(testing::Message() << n << " numbers, case " << i << ", answer " << c.ans);
      expect_every_size_as_plain(c);
    }
  }
}

// Beyond the plain search: seven and eight numbers against the exhaustive
// search, with tables of the two smallest sizes the search may take.
TEST(EveryOrderSearch, SevenAndEightNumbersAsTheExhaustiveSearch) {
  SearchChoice exhaustive;
  exhaustive.path = SearchChoice::Path::kExhaustive;
  exhaustive.threads = 2;
  std::mt19937_64 random(78);
  std::vector<Case> cases = {
      {{3, 0, 3, 2, 1, 1, 3}, 60, true, false, -1},
      {{1, 1, 1, 1, 2, 2, 3, 3}, 100, true, false, -1},  // 420 orders
      {{-2, 5, 5, 0, 0, 9, 9, 9}, 27, true, true, 500},
  };
  Case generated = generate(random, 7, true);
  generated.max_count = 1000;
  cases.push_back(generated);
  for (const Case& c : cases) {
    Lines expected = fast_run_lines(c.nums, c.ans, true, c.com_flag, c.max_count, exhaustive);
    int least = (static_cast<int>(c.nums.size()) + 1) / 2;
    for (int longest : {least, least + 1}) {
      SCOPED_TRACE(testing::Message()
                   << c.nums.size() << " numbers, answer " << c.ans << ", tables of " << longest);
      SearchChoice choice = every_order(longest);
      choice.threads = 2;
      EXPECT_EQ(fast_run_lines(c.nums, c.ans, true, c.com_flag, c.max_count, choice), expected);
    }
  }
}

// Formula budgets so small that the orders go in windows of one first
// number, of a few, or one order at a time through the exhaustive search.
TEST(EveryOrderSearch, WindowsOfOrdersWhenTheFormulasAreMany) {
  const Case cases[] = {
      {{1, 2, 3, 4, 5}, 15, true, false, -1},
      {{2, 2, 3, 3, 0}, 12, true, false, -1},
      {{1, 2, 3, 4, 5}, 15, true, false, 45},
      {{-1, -1, 2, 7}, 0, true, true, -1},
  };
  for (const Case& c : cases) {
    Lines expected = reference_run_lines(c.nums, c.ans, true, c.com_flag, c.max_count);
    for (uint64_t budget : {1, 5, 40, 400}) {
      SCOPED_TRACE(testing::Message()
                   << c.nums.size() << " numbers, answer " << c.ans << ", budget " << budget);
      SearchChoice choice = every_order(0);
      choice.value.formula_budget_every_order = budget;
      EXPECT_EQ(fast_run_lines(c.nums, c.ans, true, c.com_flag, c.max_count, choice), expected);
    }
  }
}

// By cost under a count limit: the exhaustive search first, for as long as
// its budget lasts (inside the first order, orders later, or at an order's
// end), then by value the rest of that order, then every later order at
// once; with formula budgets that send it back to the exhaustive search or
// split the orders into windows.
TEST(EveryOrderSearch, CountLimitsAndBudgetsAsTheExhaustiveSearch) {
  const Numbers nums = {1, 1, 1, 1, 1, 2, 3};  // 42 orders
  const int64_t ans = 30;
  SearchChoice exhaustive;
  exhaustive.path = SearchChoice::Path::kExhaustive;
  Lines all = fast_run_lines(nums, ans, true, false, -1, exhaustive);
  ASSERT_GT(all.size(), 100u);
  SearchChoice by_cost;
  by_cost.every_order_from_roots = 0;
  EXPECT_EQ(fast_run_lines(nums, ans, true, false, -1, by_cost), all);
  // Seven numbers have 4,096 operator rows a grouping and 132 groupings.
  const uint64_t kOrder = uint64_t{4096} * 132;
  for (uint64_t exhaustive_budget :
       {uint64_t{1}, uint64_t{4096} * 50, kOrder, kOrder * 3 + 4096 * 7}) {
    // A budget of 20 formulas sends the rest to the exhaustive search; with
    // windows from 0 root values, into windows.
    for (double windows_from : {0.0, 1e12}) {
      for (uint64_t formulas : {uint64_t{1} << 22, uint64_t{20}}) {
        by_cost.exhaustive_budget = exhaustive_budget;
        by_cost.every_order_windows_from_roots = windows_from;
        by_cost.value.formula_budget_every_order = formulas;
        for (int64_t limit : {1, 7, 60, 61, 200, 100000}) {
          SCOPED_TRACE(testing::Message() << "budgets " << exhaustive_budget << " and " << formulas
                                          << ", limit " << limit);
          Lines expected(all.begin(), all.begin() + std::min<int64_t>(limit, all.size()));
          EXPECT_EQ(fast_run_lines(nums, ans, true, false, limit, by_cost), expected);
        }
      }
    }
  }
}

// By cost where the exhaustive search is short: each window holds its
// share of the formula budget, and one that passes it gives way to the
// exhaustive search from its first order, at once or after the windows
// before it are written.
TEST(EveryOrderSearch, WindowsPastTheirShareGiveWayAsTheExhaustiveSearch) {
  struct GiveWayCase {
    Numbers nums;
    int64_t ans;
  };
  const GiveWayCase cases[] = {
      // Orders that begin with 1 (a window that a budget of 200 holds and
      // writes), then the rest (which passes its share).
      {{1, 1, 1, 1, 1, 2, 3}, 30},
      {{3, 2, 2, 2, 2, 2, 1}, 1},
  };
  for (const GiveWayCase& c : cases) {
    SearchChoice exhaustive;
    exhaustive.path = SearchChoice::Path::kExhaustive;
    Lines all = fast_run_lines(c.nums, c.ans, true, false, -1, exhaustive);
    ASSERT_GT(all.size(), 50u);
    SearchChoice by_cost;
    by_cost.every_order_from_roots = 0;
    for (uint64_t formulas : {1, 10, 30, 60, 100, 150, 200, 300, 500, 1000}) {
      SCOPED_TRACE(testing::Message() << "answer " << c.ans << ", budget " << formulas);
      by_cost.value.formula_budget_every_order = formulas;
      EXPECT_EQ(fast_run_lines(c.nums, c.ans, true, false, -1, by_cost), all);
    }
  }
}

// By cost from value_from_count numbers on (made small here): every order
// at once where the orders outnumber the sub-multisets, and each order
// apart by value where a window of one order is left (formula budgets),
// where the tables do not fit, or where every order at once does not pay;
// with and without a count limit, against the exhaustive search.
TEST(EveryOrderSearch, PastTheValueCountOrdersApartAreSearchedByValue) {
  struct PastCase {
    Numbers nums;
    int64_t ans;
  };
  const PastCase cases[] = {
      {{1, 1, 1, 1, 1, 2, 3}, 30},  // 42 orders, 24 sub-multisets
      {{2, 1, 3, 3, 1, 4}, 24},     // 180 orders, 36 sub-multisets
      {{1, 2, 3, 4, 5}, 15},        // 120 orders, 32 sub-multisets
  };
  for (const PastCase& c : cases) {
    SearchChoice exhaustive;
    exhaustive.path = SearchChoice::Path::kExhaustive;
    Lines all = fast_run_lines(c.nums, c.ans, true, false, -1, exhaustive);
    ASSERT_GT(all.size(), 10u);
    for (double orders_per_part : {1.0, 1e9}) {
      for (uint64_t formulas : {uint64_t{1} << 22, uint64_t{1}, uint64_t{30}}) {
        for (uint64_t table_budget : {uint64_t{1} << 29, uint64_t{0}}) {
          SearchChoice by_cost;
          by_cost.value_from_count = 3;
          by_cost.every_order_orders_per_part = orders_per_part;
          by_cost.value.formula_budget_every_order = formulas;
          by_cost.value.tables.multiset_value_budget = table_budget;
          by_cost.threads = 2;
          for (int64_t limit : {-1, 1, 25, 100000}) {
            SCOPED_TRACE(testing::Message()
                         << c.nums.size() << " numbers, " << orders_per_part << " orders a part, "
                         << formulas << " formulas, tables " << table_budget << ", limit "
                         << limit);
            Lines expected(all.begin(),
                           all.begin() + (limit < 0 ? all.size()
                                                    : std::min<size_t>(limit, all.size())));
            EXPECT_EQ(fast_run_lines(c.nums, c.ans, true, false, limit, by_cost), expected);
          }
        }
      }
    }
  }
}

// Where every order at once gives way at its first window, the orders
// left are searched apart, and the progress goes on over them: it neither
// claims the tables' share first nor reaches the whole before the last
// orders are written. Exhaustively and, past the value count, by value.
TEST(EveryOrderSearch, ProgressGoesOnOverTheOrdersLeftWhereItGivesWay) {
  for (int value_from_count : {11, 3}) {
    SCOPED_TRACE(testing::Message() << "by value from " << value_from_count << " numbers");
    Progress progress;
    SearchRequest request;
    request.nums = {1, 1, 1, 1, 1, 2, 3};  // 42 orders, lines in each
    request.rand_flag = true;
    request.ans = 30;
    request.progress = &progress;
    request.choice.every_order_from_roots = 0;
    request.choice.every_order_orders_per_part = 0;
    request.choice.value_from_count = value_from_count;
    request.choice.value.formula_budget_every_order = 1;
    request.choice.threads = 2;
    // Tasks of one grouping, few ahead: the exhaustive search scans no
    // further than a grouping or two past the lines written, so the share
    // seen as they are written does not hang on the threads' timing.
    request.choice.roots_per_task = 1;
    request.choice.tasks_ahead_per_thread = 1;
    // The share as each piece of output is written, with its lines.
    std::vector<std::pair<double, uint64_t>> written;
    search(request, [&](std::string_view text) {
      written.emplace_back(progress.share(), std::count(text.begin(), text.end(), '\n'));
      return true;
    });
    ASSERT_GT(written.size(), 2u);
    uint64_t lines = 0;
    uint64_t lines_at_whole = 0;
    for (auto [share, count] : written) {
      lines += count;
      if (share >= 0.999) lines_at_whole += count;
    }
    EXPECT_LT(written.front().first, 0.5);
    EXPECT_LT(lines_at_whole, lines / 3) << lines << " lines";
    EXPECT_GE(progress.share(), 0.999);
  }
}

// Ten distinct numbers: every order at once, over the window of the orders
// that begin with six of them, against the value search of each of those
// orders alone. The same formulas come out order by order, for the orders
// that have some and for those that have none.
TEST(EveryOrderSearch, TenDistinctNumbersOrderByOrderAsEachOrderAlone) {
  const Numbers nums = {37, 82, 15, 64, 23, 91, 48, 7, 56, 29};
  const Numbers head = {91, 7, 56, 29, 64, 15};
  const double answer = 987654;
  NumberMultiset numbers(nums);
  MultisetTables tables(numbers);
  ValueTableLimits limits;
  limits.longest = 5;
  ASSERT_TRUE(grow_multiset_tables(&tables, limits, 2));
  Numbers sorted = nums;
  std::sort(sorted.begin(), sorted.end());
  OrderPrefix prefix;
  for (int64_t number : head) {
    auto rank = std::find(sorted.begin(), sorted.end(), number) - sorted.begin();
    prefix = prefix.then(static_cast<int>(rank));
  }
  OrderWindow window{prefix, first_order_with(numbers, prefix)};
  std::optional<std::vector<OrderedFormula>> every =
      find_in_window(tables, answer, window, true, UINT64_MAX, 2);
  ASSERT_TRUE(every.has_value());
  Numbers rest = {23, 37, 48, 82};
  int with_formulas = 0;
  int without = 0;
  do {
    Numbers par = head;
    par.insert(par.end(), rest.begin(), rest.end());
    uint64_t order = numbers.order_key(par);
    std::vector<FoundFormula> from_every;
    for (const OrderedFormula& f : *every) {
      if (f.order == order) from_every.push_back({f.row_code, f.ope_index});
    }
    std::vector<FoundFormula> alone;
    std::vector<double> values(par.begin(), par.end());
    find_by_value(values, answer, 0, true, ValueLimits{}, 2, [&](const Runs<FoundFormula>& runs) {
      for (const std::vector<FoundFormula>& run : runs)
        alone.insert(alone.end(), run.begin(), run.end());
      return true;
    });
    std::sort(alone.begin(), alone.end());
    EXPECT_EQ(from_every, alone);
    ++(alone.empty() ? without : with_formulas);
  } while (std::next_permutation(rest.begin(), rest.end()));
  EXPECT_GT(with_formulas, 0);
  EXPECT_GT(without, 0);
}

}  // namespace
