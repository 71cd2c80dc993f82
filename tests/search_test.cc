#include "search.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "reference_search.h"
#include "run.h"

namespace {

using Numbers = std::vector<int64_t>;
using Lines = std::vector<std::string>;

Lines fast_run_lines(const Numbers& nums, int64_t ans, bool rand_flag, bool com_flag,
                     int64_t max_count, TableLimits limits = {}) {
  Lines lines;
  SearchRun run{ans, com_flag, max_count, [&lines](std::string_view text) {
                  for (size_t end; (end = text.find('\n')) != std::string_view::npos;) {
                    lines.emplace_back(text.substr(0, end));
                    text.remove_prefix(end + 1);
                  }
                  EXPECT_TRUE(text.empty()) << "every line ends with a line feed";
                  return true;
                }};
  search_arrangements(nums, rand_flag, &run, limits);
  return lines;
}

struct Worked {
  Numbers nums;
  int64_t ans;
  bool com_flag;
  std::optional<Lines> lines;
};

// A row whose lines are those the plain search prints.
const std::optional<Lines> kAsThePlainSearch = std::nullopt;

// Worked examples of the search, with exactly the lines they print.
TEST(Search, WorkedExamples) {
  const Worked cases[] = {
      {{1, 2, 3}, 6, false, Lines{"1+2+3=6", "1×2×3=6"}},
      {{1, 2, 3}, 6, true, Lines{"1+2+3=6", "1*2*3=6"}},
      {{8, 2, 2}, 2, false, Lines{"8÷2-2=2", "8÷2÷2=2", "8÷(2+2)=2", "8÷2×2=2"}},
      {{-3, 5, 2}, 4, false, Lines{"(-3)+5+2=4", "((-3)+5)×2=4"}},
      {{1, 49, 49},
       1,
       false,
       Lines{"1+49-49=1", "1-49+49=1", "1×49÷49=1", "1-(49-49)=1", "1÷(49÷49)=1"}},
      {{1, 3, 3},
       1,
       false,
       Lines{"1+3-3=1", "1-3+3=1", "1×3÷3=1", "1÷3×3=1", "1-(3-3)=1", "1÷(3÷3)=1"}},
      {{2, 2}, 0, false, Lines{"2-2=0"}},
      {{6, 3}, 2, false, Lines{"6÷3=2"}},
      {{6, 3}, 18, true, Lines{"6*3=18"}},
      {{5, 0}, 0, false, Lines{"5×0=0"}},
      {{0, 5}, 0, false, Lines{"0×5=0", "0÷5=0"}},
      {{-2, -3}, 6, false, Lines{"(-2)×(-3)=6"}},
      {{-2, -3}, 1, false, Lines{"(-2)-(-3)=1"}},
      {{1, 4}, -3, false, Lines{"1-4=-3"}},
      {{1, 2, 3}, 100, false, Lines{}},
      {{1, 2, 3, 4}, 10, false, kAsThePlainSearch},
  };
  for (const Worked& c : cases) {
    Lines expected = c.lines ? *c.lines : reference_run_lines(c.nums, c.ans, false, c.com_flag, -1);
    EXPECT_EQ(fast_run_lines(c.nums, c.ans, false, c.com_flag, -1), expected);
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

struct Case {
  Numbers nums;
  int64_t ans;
  bool rand_flag;
  bool com_flag;
  int64_t max_count;
};

// With -r and six numbers the plain search covers every order, so the
// numbers there take only two values, large ones too, to keep the orders
// at most twenty.
Case generate(std::mt19937_64& random, int n, bool rand_flag) {
  static const int64_t kLarge[] = {INT64_MAX,  INT64_MIN, 9007199254740993, -4611686018427387904,
                                   3037000499, 1000000007};
  Case c{{}, 0, rand_flag, random() % 4 == 0, -1};
  int style = random() % 4;
  bool two_values = rand_flag && n == 6;
  int64_t pair[2] = {-1, 2};
  if (two_values && style == 2) pair[random() % 2] = kLarge[random() % 6];
  for (int i = 0; i < n; ++i) {
    int64_t value = static_cast<int64_t>(random() % 13) - 3;
    if (style == 1) value = static_cast<int64_t>(random() % 4);
    if (style == 2 && random() % 3 == 0) value = kLarge[random() % 6];
    if (two_values) value = pair[random() % 2];
    c.nums.push_back(value);
  }
  int64_t sum = 0;
  for (int64_t v : c.nums) sum += v % 1000;
  const int64_t answers[] = {
      sum, 0, 1, -1, 2, 24, static_cast<int64_t>(random() % 40) - 10, c.nums[0], INT64_MAX};
  c.ans = answers[random() % 9];
  const int64_t limits[] = {-1, -1, -1, 0, 1, 2, 3, 7, 40};
  c.max_count = limits[random() % 9];
  // The plain search keeps its record of printed formulas in one text that
  // it searches for every answer; with every order of six numbers that
  // record grows long, so these runs stop at a count.
  if (rand_flag && n == 6 && c.max_count < 0) c.max_count = 60;
  return c;
}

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
  TableLimits tiny{uint64_t{4} << (2 * (GetParam() % 3)), 4, 1024,
                   uint64_t{16} << (GetParam() % 4)};
  Case c = generate(random, n, false);
  EXPECT_EQ(fast_run_lines(c.nums, c.ans, false, c.com_flag, c.max_count, tiny),
            reference_run_lines(c.nums, c.ans, false, c.com_flag, c.max_count))
      << "seed " << GetParam();
}

// Beyond what the plain search can check, the two ways of producing tables
// still agree line for line.
TEST(Search, PiecesAgreeWithWholeTablesOnMoreNumbers) {
  TableLimits tiny{64, 4, 4096, 256};
  Numbers nine = {3, 1, 4, 1, 5, 9, 2, 6, 5};
  EXPECT_EQ(fast_run_lines(nine, 100, false, false, 400, tiny),
            fast_run_lines(nine, 100, false, false, 400));
  Numbers twelve = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(fast_run_lines(twelve, 1000, false, true, 40, tiny),
            fast_run_lines(twelve, 1000, false, true, 40));
}

void expect_same_as_plain(const Case& c) {
  EXPECT_EQ(fast_run_lines(c.nums, c.ans, c.rand_flag, c.com_flag, c.max_count),
            reference_run_lines(c.nums, c.ans, c.rand_flag, c.com_flag, c.max_count))
      << c.nums.size() << " numbers, answer " << c.ans;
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
