#include "search/search.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <stdexcept>
#include <string_view>

#include "app/run.h"
#include "reference_search.h"
#include "search_cases.h"
#include "worked_examples.h"

namespace {

// The worked examples in the typed order, with exactly the lines they
// print.
TEST(Search, WorkedExamples) {
  for (const WorkedExample& example : kWorkedExamples) {
    Case c = case_of(example, false);
    Lines expected = example.typed_lines
                         ? *example.typed_lines
                         : reference_run_lines(c.nums, c.ans, false, c.com_flag, c.max_count);
    EXPECT_EQ(fast_run_lines(c.nums, c.ans, false, c.com_flag, c.max_count), expected)
        << c.nums.size() << " numbers, answer " << c.ans;
  }
}

TEST(Search, EnclosingRules) {
  // a-(b+c), (a+b)×c, a×b÷c, a÷(b÷c) and a÷b×c for a÷(b×c).
  EXPECT_EQ(fast_run_lines({9, 2, 3}, 4, false, false, -1),
            reference_run_lines({9, 2, 3}, 4, false, false, -1));
  Lines lines = fast_run_lines({12, 2, 3}, 2, false, false, -1);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "12÷2×3=2"), lines.end());
  lines = fast_run_lines({2, 3, 4}, 20, false, false, -1);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "(2+3)×4=20"), lines.end());
  lines = fast_run_lines({12, 6, 2}, 4, false, false, -1);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "12÷(6÷2)=4"), lines.end());
}

TEST(Search, CountLimits) {
  EXPECT_EQ(fast_run_lines({8, 2, 2}, 2, false, false, 0), Lines{});
  EXPECT_EQ(fast_run_lines({8, 2, 2}, 2, false, false, 1), Lines{"8÷2-2=2"});
  EXPECT_EQ(fast_run_lines({8, 2, 2}, 2, false, false, 2), (Lines{"8÷2-2=2", "8÷2÷2=2"}));
  EXPECT_EQ(fast_run_lines({8, 2, 2}, 2, false, false, -7).size(), 4u);
  // Used up in the first arrangement: nothing of the later ones.
  EXPECT_EQ(fast_run_lines({1, 2, 3}, 6, true, false, 1), Lines{"1+2+3=6"});
}

// The outcome counts the lines printed, and a printer that fails stops the
// search at once, for good.
TEST(Search, OutcomeCountsLinesAndLostOutput) {
  SearchRequest request{{8, 2, 2}, false, 2, false, -1, {}};
  SearchOutcome outcome = search(request, [](std::string_view) { return true; });
  EXPECT_EQ(outcome.lines, 4u);
  EXPECT_FALSE(outcome.output_lost);
  request.max_count = 3;
  EXPECT_EQ(search(request, [](std::string_view) { return true; }).lines, 3u);
  int calls = 0;
  request = {{1, 2, 3}, true, 6, false, -1, {}};
  outcome = search(request, [&calls](std::string_view) { return ++calls, false; });
  EXPECT_EQ(outcome.lines, 0u);
  EXPECT_TRUE(outcome.output_lost);
  EXPECT_EQ(calls, 1);
}

// Every call starts afresh: a search of three numbers after one of four
// reads groupings of three.
TEST(Search, CallsDoNotShareState) {
  EXPECT_EQ(fast_run_lines({1, 2, 3, 4}, 10, false, false, -1),
            reference_run_lines({1, 2, 3, 4}, 10, false, false, -1));
  EXPECT_EQ(fast_run_lines({1, 2, 3}, 6, false, false, -1), (Lines{"1+2+3=6", "1×2×3=6"}));
}

TEST(Search, TakesTwoToSixteenNumbers) {
  auto print = [](std::string_view) { return true; };
  EXPECT_THROW(search({{5}, false, 5, false, -1, {}}, print), std::invalid_argument);
  EXPECT_THROW(search({Numbers(17, 1), false, 0, false, 0, {}}, print), std::invalid_argument);
  EXPECT_EQ(search({{5, 0}, false, 5, false, -1, {}}, print).lines, 2u);  // 5+0, 5-0
  EXPECT_NO_THROW(search({Numbers(16, 1), false, 0, false, 0, {}}, print));
}

// A failed step drops the trial even where a stand-in value would pass the
// later steps: 0 times a failed division must not count as 0.
TEST(Search, FailedSubtreeDropsEveryTrialUsingIt) {
  for (const Numbers& nums : {Numbers{0, INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX},
                              Numbers{INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN, 0, 1},
                              Numbers{1, 0, 0, 2}, Numbers{0, 0, 0, 0}}) {
    for (int64_t ans : {int64_t{0}, int64_t{1}, int64_t{2}, INT64_MAX}) {
      EXPECT_EQ(fast_run_lines(nums, ans, false, false, -1),
                reference_run_lines(nums, ans, false, false, -1))
          << nums.size() << " numbers, answer " << ans;
    }
  }
}

// Many generated cases against the plain design.
class Differential : public testing::TestWithParam<int> {};

TEST_P(Differential, SameLinesAsThePlainSearch) {
  std::mt19937_64 random(GetParam());
  int n = 2 + GetParam() % 5;  // 2 to 6 numbers
  bool rand_flag = GetParam() % 3 == 0;
  int cases = n < 6 ? 4 : rand_flag ? 1 : 2;
  for (int k = 0; k < cases; ++k) {
    Case c = generate(random, n, rand_flag);
    EXPECT_EQ(fast_run_lines(c.nums, c.ans, c.rand_flag, c.com_flag, c.max_count),
              reference_run_lines(c.nums, c.ans, c.rand_flag, c.com_flag, c.max_count))
        << "seed " << GetParam() << " case " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Generated, Differential, testing::Range(0, 60));

// With tables held only when tiny, a tiny budget and tiny root pieces, the
// paths that twelve to sixteen numbers take (tables computed in pieces,
// parts of tables asked for, tables making way for others) run on counts
// the plain search can check.
TEST_P(Differential, SameLinesWithTablesInPieces) {
  std::mt19937_64 random(GetParam() + 1000);
  int n = 3 + GetParam() % 5;  // 3 to 7 numbers
  SearchChoice tiny;
  tiny.subtree_tables = {uint64_t{4} << (2 * (GetParam() % 3)), 4, 1024,
                         uint64_t{16} << (GetParam() % 4)};
  Case c = generate(random, n, false);
  EXPECT_EQ(fast_run_lines(c.nums, c.ans, false, c.com_flag, c.max_count, tiny),
            reference_run_lines(c.nums, c.ans, false, c.com_flag, c.max_count))
      << "seed " << GetParam();
}

// Beyond what the plain search can check, the two ways of producing tables
// still agree line for line.
TEST(Search, PiecesAgreeWithWholeTablesOnMoreNumbers) {
  SearchChoice tiny;
  tiny.subtree_tables = {64, 4, 4096, 256};
  Numbers nine = {3, 1, 4, 1, 5, 9, 2, 6, 5};
  EXPECT_EQ(fast_run_lines(nine, 100, false, false, 400, tiny),
            fast_run_lines(nine, 100, false, false, 400));
  Numbers twelve = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(fast_run_lines(twelve, 1000, false, true, 40, tiny),
            fast_run_lines(twelve, 1000, false, true, 40));
}

// Seven and eight numbers: the plain search is slow there, so fewer cases,
// and count limits that stop it early.
TEST(DifferentialLarge, SevenNumbers) {
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6, 7}, 28, false, false, -1},
      {{3, -1, 0, 2, 3, -2, 5}, 7, false, true, -1},
      {{9, 9, 9, 9, 9, 9, 9}, 0, false, false, 25},
  };
  for (const Case& c : cases) expect_same_as_plain(c);
}

TEST(DifferentialLarge, EveryOrderOfSixNumbers) {
  expect_same_as_plain({{0, 1, 0, 1, 0, 1}, 3, true, false, -1});
}

TEST(DifferentialLarge, EightNumbersWithEarlyLimits) {
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6, 7, 8}, 36, false, false, 3},
      {{0, -3, 3, 9, 0, 2, 2, -7}, 6, false, true, 4},
      {{5, 5, 5, 5, 5, 5, 5, 5}, 0, false, false, 6},
  };
  for (const Case& c : cases) expect_same_as_plain(c);
}

}  // namespace
