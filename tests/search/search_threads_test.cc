// The search shared among threads prints the bytes one thread prints: with
// 1, 2, 3 and 8 threads, the work cut into tiny pieces so that small inputs
// make many tasks, tasks run ahead and chunks wait, and count limits that
// stop in the middle of a grouping and of an arrangement.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "reference_search.h"
#include "search_cases.h"

namespace {

const int kThreadCounts[] = {1, 2, 3, 8};

class ThreadsDifferential : public testing::TestWithParam<int> {};

TEST_P(ThreadsDifferential, EveryThreadCountPrintsThePlainLines) {
  std::mt19937_64 random(GetParam() + 5000);
  int n = 3 + GetParam() % 4;  // 3 to 6 numbers
  bool rand_flag = GetParam() % 2 == 0;
  Case c = generate(random, n, rand_flag);
  Lines expected = reference_run_lines(c.nums, c.ans, c.rand_flag, c.com_flag, c.max_count);
  for (int threads : kThreadCounts) {
    SCOPED_TRACE("seed " + std::to_string(GetParam()) + ", " + std::to_string(threads) +
                 " threads");
    EXPECT_EQ(
        fast_run_lines(c.nums, c.ans, c.rand_flag, c.com_flag, c.max_count, shared_finely(threads)),
        expected);
    EXPECT_EQ(fast_run_lines(c.nums, c.ans, c.rand_flag, c.com_flag, c.max_count,
                             shared_finely(threads, SearchChoice::Path::kValue)),
              expected);
    if (rand_flag) {
      // Every order at once, in windows of orders when the budget is tiny.
      SearchChoice every_order = shared_finely(threads, SearchChoice::Path::kEveryOrder);
      every_order.value.formula_budget_every_order = GetParam() % 4 == 0 ? 3 : uint64_t{1} << 22;
      EXPECT_EQ(fast_run_lines(c.nums, c.ans, c.rand_flag, c.com_flag, c.max_count, every_order),
                expected);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Generated, ThreadsDifferential, testing::Range(0, 24));

// Count limits that end the run inside a grouping (the first grouping of
// 8 2 2 4 1 = 4 has several answers) and inside an arrangement under -r.
TEST(Threads, CountLimitsStopMidGroupingAndMidArrangement) {
  struct Row {
    Numbers nums;
    int64_t ans;
    bool rand_flag;
  };
  const Row rows[] = {
      {{8, 2, 2, 4, 1}, 4, false}, {{1, 2, 3, 4, 5}, 5, true}, {{0, 0, 0, 1}, 0, true}};
  for (const Row& row : rows) {
    Lines all = reference_run_lines(row.nums, row.ans, row.rand_flag, false, -1);
    ASSERT_GT(all.size(), 20u);
    for (int64_t limit :
         {int64_t{1}, int64_t{2}, int64_t{7}, int64_t{19}, static_cast<int64_t>(all.size()) - 1}) {
      for (int threads : kThreadCounts) {
        SCOPED_TRACE("limit " + std::to_string(limit) + ", " + std::to_string(threads) +
                     " threads");
        EXPECT_EQ(
            fast_run_lines(row.nums, row.ans, row.rand_flag, false, limit, shared_finely(threads)),
            Lines(all.begin(), all.begin() + limit));
      }
    }
  }
}

// The value search, its switch from the exhaustive one under a count limit
// and its windows of a few formulas, with every thread count.
TEST(Threads, ValueSearchSwitchesAndWindowsAlike) {
  Numbers nums = {8, 2, 2, 4, 1};
  Lines all = reference_run_lines(nums, 4, false, false, -1);
  for (int threads : kThreadCounts) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    SearchChoice hybrid = shared_finely(threads);
    hybrid.value_from_count = 3;
    for (uint64_t budget : {uint64_t{1}, uint64_t{512}, uint64_t{1536}}) {
      hybrid.exhaustive_budget = budget;
      for (int64_t limit : {int64_t{3}, int64_t{19}}) {
        EXPECT_EQ(fast_run_lines(nums, 4, false, false, limit, hybrid),
                  Lines(all.begin(), all.begin() + limit));
      }
    }
    SearchChoice crowded = shared_finely(threads, SearchChoice::Path::kValue);
    crowded.value.window_formulas = 5;
    EXPECT_EQ(fast_run_lines({0, 0, 0, 0, 0}, 0, false, false, -1, crowded),
              reference_run_lines({0, 0, 0, 0, 0}, 0, false, false, -1));
    EXPECT_EQ(fast_run_lines(nums, 4, false, false, -1, crowded), all);
  }
}

// Beyond the plain search: nine and ten numbers, and eleven by value, as
// one thread prints them, with the work cut as in a real run.
TEST(Threads, LargerSearchesAsOneThread) {
  struct Row {
    Numbers nums;
    int64_t ans;
    bool rand_flag;
    int64_t max_count;
  };
  const Row rows[] = {{{3, 1, 4, 1, 5, 9, 2, 6, 5}, 100, false, -1},
                      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2024, false, -1},
                      {{7, 3, 11, 2, 5, 13, 1, 9, 4, 6, 8}, 1000, false, -1},
                      {{1, 1, 2, 2, 3, 3, 4}, 24, true, 5000}};
  for (const Row& row : rows) {
    SearchChoice one;
    Lines expected = fast_run_lines(row.nums, row.ans, row.rand_flag, false, row.max_count, one);
    for (int threads : {2, 3, 8}) {
      SearchChoice many;
      many.threads = threads;
      EXPECT_EQ(fast_run_lines(row.nums, row.ans, row.rand_flag, false, row.max_count, many),
                expected)
          << row.nums.size() << " numbers, " << threads << " threads";
    }
  }
}

}  // namespace
