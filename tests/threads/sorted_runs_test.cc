#include "threads/sorted_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct RunsCase {
  std::string name;
  Runs<int> runs;  ///< as the threads leave them: unsorted
  size_t cuts;
};

// Equal keys inside and across runs, empty runs among full ones, one
// element, more cuts than any run holds, and runs in reverse order.
std::vector<RunsCase> cases() {
  std::vector<RunsCase> table = {
      {"no runs", {}, 3},
      {"every run empty", {{}, {}, {}}, 4},
      {"one element", {{7}}, 5},
      {"one run", {{5, 3, 9, 1, 1}}, 2},
      {"equal keys across runs", {{2, 2, 2}, {2, 2}, {2, 2, 2, 2}}, 3},
      {"equal keys at the cuts", {{1, 1, 2, 2, 3, 3}, {2, 2, 2}, {3, 1}}, 3},
      {"empty runs between", {{}, {4, 1, 3}, {}, {2, 5}, {}}, 2},
      {"more cuts than elements", {{3, 1}, {2}, {}}, 50},
      {"one cut", {{9, 8, 7}, {6, 5, 4}}, 1},
      {"no cut asked", {{9, 8, 7}, {6, 5, 4}}, 0},
      {"disjoint runs, later run first", {{10, 11, 12}, {1, 2, 3}}, 4},
  };
  std::mt19937 random(11);
  for (int trial = 0; trial < 6; ++trial) {
    Runs<int> runs(1 + random() % 5);
    for (std::vector<int>& run : runs) {
      run.resize(random() % 40);
      for (int& v : run) v = static_cast<int>(random() % 12);  // many repeats
    }
    table.push_back({"random " + std::to_string(trial), runs, 1 + random() % 30});
  }
  return table;
}

std::vector<int> everything_sorted(const Runs<int>& runs) {
  std::vector<int> all;
  for (const std::vector<int>& run : runs) all.insert(all.end(), run.begin(), run.end());
  std::sort(all.begin(), all.end());
  return all;
}

TEST(SortedRuns, CutsMergedInTurnAreThePlainSortOfEverything) {
  for (const RunsCase& c : cases()) {
    SCOPED_TRACE(c.name);
    Runs<int> runs = c.runs;
    sort_each(&runs, 2);
    for (const std::vector<int>& run : runs) EXPECT_FALSE(run.empty());
    std::vector<std::vector<size_t>> at = cut_runs(runs, c.cuts);
    ASSERT_GE(at.size(), 2u);
    std::vector<int> merged;
    std::vector<int> previous_cut;
    for (size_t cut = 0; cut + 1 < at.size(); ++cut) {
      std::vector<int> piece(cut_size(at, cut));
      merge_cut(runs, at, cut, piece.data());
      EXPECT_TRUE(std::is_sorted(piece.begin(), piece.end()));
      // Every element of a cut is below every element of the next.
      if (!previous_cut.empty() && !piece.empty()) {
        EXPECT_LT(previous_cut.back(), piece.front());
      }
      if (!piece.empty()) previous_cut = piece;
      merged.insert(merged.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(merged, everything_sorted(c.runs));
  }
}

TEST(SortedRuns, SortedTogetherIsThePlainSortOfEverything) {
  for (const RunsCase& c : cases()) {
    for (int threads : {1, 2, 3}) {
      SCOPED_TRACE(c.name + ", " + std::to_string(threads) + " threads");
      Runs<int> runs = c.runs;
      EXPECT_EQ(sorted_together(&runs, threads), everything_sorted(c.runs));
    }
  }
}

// A cut never splits a key between two cuts: the cuts are made at keys,
// and each run is cut where that key first stands.
TEST(SortedRuns, EqualKeysStayInOneCut) {
  Runs<int> runs = {{1, 2, 2, 2, 2, 2, 2, 3}, {2, 2, 2, 2}, {0, 2, 4}};
  for (size_t cuts = 1; cuts <= 10; ++cuts) {
    std::vector<std::vector<size_t>> at = cut_runs(runs, cuts);
    int cuts_with_two = 0;
    for (size_t cut = 0; cut + 1 < at.size(); ++cut) {
      bool has_two = false;
      for (size_t r = 0; r < runs.size(); ++r) {
        for (size_t i = at[cut][r]; i < at[cut + 1][r]; ++i) has_two |= runs[r][i] == 2;
      }
      cuts_with_two += has_two;
    }
    EXPECT_EQ(cuts_with_two, 1) << cuts << " cuts";
  }
}

}  // namespace
