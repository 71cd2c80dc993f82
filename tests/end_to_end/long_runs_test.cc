// End-to-end runs of twelve to sixteen numbers. The expected lines of the
// twelve-number runs were computed once by the exhaustive search and are
// kept in tests/end_to_end/expected; the program now finds them by value, or starts
// exhaustive and switches under a count limit.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "test_names.h"
#include "transcript.h"

namespace {

std::vector<std::string> expected_lines(const std::string& name) {
  std::ifstream file(std::string(PELLORAN_TESTS_DIR) + "/expected/" + name);
  EXPECT_TRUE(file.good()) << name;
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

struct LongRun {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  const char* expected_file;
};

void PrintTo(const LongRun& c, std::ostream* os) { *os << c.name; }

class LongRuns : public testing::TestWithParam<LongRun> {};

TEST_P(LongRuns, WholeOutputAsTheExhaustiveSearch) {
  const LongRun& c = GetParam();
  std::string screen = search_screen(expected_lines(c.expected_file));
  with_each_thread_count([&] { expect_run(run_pelloran(c.args, c.input), screen, 0); });
}

INSTANTIATE_TEST_SUITE_P(
    TwelveNumbers, LongRuns,
    testing::Values(
        LongRun{"one to twelve", {}, "1 2 3 4 5 6 7 8 9 10 11 12 3628801\n", "one_to_twelve_3628801.txt"},
        LongRun{"zero and negatives with -c",
                {"-c"},
                "-7 3 0 11 -2 5 9 -4 6 1 8 -10 99991\n",
                "mixed_signs_99991_c.txt"},
        // Under a count limit the search starts exhaustive and goes on by value.
        LongRun{"count limit 40 of 75",
                {"40"},
                "-7 3 0 11 -2 5 9 -4 6 1 8 -10 -123457\n",
                "mixed_signs_-123457_first_40.txt"}),
    [](const testing::TestParamInfo<LongRun>& info) { return test_name(info.param.name); });

// A count limit reached in the first grouping ends the run at once, however
// many numbers: the search starts exhaustive, grouping by grouping.
TEST(LongRuns, FirstAnswerAtOnceUnderALimitOfOne) {
  for (int n : {13, 16}) {
    std::string input;
    std::string line;
    for (int i = 0; i < n; ++i) {
      input += "1 ";
      line += i == 0 ? "1" : "+1";
    }
    input += std::to_string(n) + "\n";
    expect_run(run_pelloran({"1"}, input), search_screen({line + "=" + std::to_string(n)}), 0);
  }
}

}  // namespace
