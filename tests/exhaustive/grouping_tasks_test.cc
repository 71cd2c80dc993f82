/*
 * Checks how a search is cut into tasks by comparing it with a plain walk. every_grouping steps
 * through arrangements and groupings one at a time, while handed_out drains a GroupingTasks and
 * unfolds its stretches into the same kind of record; the two lists must be equal, order included.
 * The tests vary the task size and the budget, and go on from the code a stopped run leaves.
 */
#include "exhaustive/grouping_tasks.h"

#include <gtest/gtest.h>

#include "core/arrangements.h"
#include "core/grouping.h"
#include "core/row_codes.h"

namespace {

// serial counts arrangements from 0, and index counts groupings within one arrangement, starting
// again at 0 for the next. The numbers and the row are compared too, so right counts with wrong
// contents still fail.
struct Visit {
  std::vector<int64_t> par;
  uint64_t serial;
  uint64_t index;
  std::vector<int> row;
  bool operator==(const Visit&) const = default;
};

void PrintTo(const Visit& v, std::ostream* os) {
  *os << "arrangement " << v.serial << " grouping " << v.index;
}

// Every grouping of every arrangement, in the search's order.
std::vector<Visit> every_grouping(std::vector<int64_t> nums, bool rand_flag) {
  std::vector<Visit> visits;
  int n = static_cast<int>(nums.size());
  uint64_t serial = 0;
  std::vector<int64_t> par = first_arrangement(nums, rand_flag);
  // The step functions change their argument in place and return false when nothing follows, so
  // the first arrangement and the first grouping are visited before any step.
  do {
    std::vector<int> row = first_grouping_row(n);
    uint64_t index = 0;
    do {
      visits.push_back({par, serial, index++, row});
    } while (next_grouping_row(&row, n));
    ++serial;
  } while (next_arrangement(&par, rand_flag));
  return visits;
}

std::vector<Visit> handed_out(GroupingTasks* tasks, uint64_t most_groupings) {
  std::vector<Visit> visits;
  while (std::optional<GroupingTask> task = tasks->next()) {
    uint64_t groupings = 0;
    for (const GroupingStretch& stretch : task->stretches) {
      std::vector<int> row = stretch.row;
      // A row has one entry per gap between numbers, one fewer than the numbers.
      int n = static_cast<int>(row.size()) + 1;
      for (uint64_t g = 0; g < stretch.count; ++g) {
        visits.push_back(
            {stretch.arrangement->par, stretch.arrangement->serial, stretch.first + g, row});
        // A stretch carries only its first row, and the later ones are stepped to on the copy. The
        // step after the last grouping goes unused.
        next_grouping_row(&row, n);
      }
      groupings += stretch.count;
    }
    EXPECT_GE(groupings, 1u);
    EXPECT_LE(groupings, most_groupings);
  }
  return visits;
}

// Each grouping once, in order, whatever the size of the tasks; under -r
// a task runs on into the next arrangements.
TEST(GroupingTasks, HandOutEveryGroupingOnceInOrder) {
  struct Row {
    std::vector<int64_t> nums;
    bool rand_flag;
    uint64_t roots_per_task;
  };
  const Row rows[] = {{{1, 2, 3, 4, 5}, false, 1},
                      {{1, 2, 3, 4, 5}, false, 1000},
                      {{3, 1, 2, 1}, true, 1},
                      {{3, 1, 2, 1}, true, 64 * 5},
                      {{3, 1, 2, 1}, true, uint64_t{1} << 40},
                      {{7, 7}, true, 1}};
  for (const Row& row : rows) {
    uint64_t rows_per_grouping = uint64_t{1} << (2 * (row.nums.size() - 1));
    // Four operators in each gap make 4^(n-1) roots a grouping, 256 for five numbers. A task of
    // 1000 roots may then hold 1000 / 256 = 3 groupings, and one of a single root still gets a
    // whole grouping.
    uint64_t most = std::max<uint64_t>(1, row.roots_per_task / rows_per_grouping);
    GroupingTasks tasks(first_arrangement(row.nums, row.rand_flag), row.rand_flag, 0, 0, UINT64_MAX,
                        row.roots_per_task);
    EXPECT_EQ(handed_out(&tasks, most), every_grouping(row.nums, row.rand_flag))
        << row.roots_per_task << " roots a task";
    // A budget that is never spent leaves nothing to go on from.
    EXPECT_FALSE(tasks.resume_code());
  }
}

// A budget stops at the grouping that spends it and names the next one;
// from that code on, the rest is handed out.
TEST(GroupingTasks, StopAtTheBudgetAndGoOnFromItsCode) {
  std::vector<int64_t> nums = {1, 2, 3, 4, 5};  // 256 rows a grouping, 14 groupings
  std::vector<Visit> all = every_grouping(nums, false);
  for (uint64_t budget : {uint64_t{1}, uint64_t{256}, uint64_t{257}, uint64_t{256 * 13}}) {
    GroupingTasks first(nums, false, 0, 0, budget, 512);
    std::vector<Visit> before = handed_out(&first, 2);
    // Rounds up to whole groupings: budgets 1 and 256 spend one, 257 spends (257 + 255) / 256 = 2,
    // and 256 * 13 spends thirteen, leaving one.
    size_t spent = static_cast<size_t>((budget + 255) / 256);
    ASSERT_EQ(before.size(), spent) << budget;
    std::optional<uint64_t> resume = first.resume_code();
    ASSERT_TRUE(resume);
    EXPECT_EQ(*resume, row_code(all[spent].row));
    GroupingTasks rest(nums, false, 0, *resume, UINT64_MAX, 512);
    std::vector<Visit> after = handed_out(&rest, 2);
    before.insert(before.end(), after.begin(), after.end());
    // Since index is compared as well, the resumed tasks must go on counting from where the first
    // ones stopped, not from 0.
    EXPECT_EQ(before, all) << budget;
  }
  // Exactly the whole search, so no next grouping is left to name. It stays out of the loop above,
  // where all[spent] would run past the end.
  GroupingTasks spent_at_the_end(nums, false, 0, 0, 256 * 14, 512);
  handed_out(&spent_at_the_end, 2);
  EXPECT_FALSE(spent_at_the_end.resume_code());
}

}  // namespace
