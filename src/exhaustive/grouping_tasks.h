// The tasks of the exhaustive search: stretches of groupings in the search's
// order, handed out one task at a time, across every arrangement of a search.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/arrangements.h"

/// A stretch of consecutive groupings of one arrangement, from the
/// grouping whose first row is row, the first-th of the arrangement.
struct GroupingStretch {
  std::shared_ptr<const Arrangement> arrangement;
  uint64_t first;
  std::vector<int> row;
  uint64_t count;
};

/// Stretches of groupings in the search's order, several arrangements' worth
/// when they are small, so that one thread searches neighbouring
/// arrangements, whose tables it shares.
struct GroupingTask {
  std::vector<GroupingStretch> stretches;
};

/// Hands out the groupings of one arrangement, or with rand_flag of it and
/// every later one, as tasks of about roots_per_task root values. With a
/// budget of root values, it stops at the grouping that spends it.
class GroupingTasks {
 public:
  GroupingTasks(std::vector<int64_t> par, bool rand_flag, uint64_t serial, uint64_t from_code,
                uint64_t budget, uint64_t roots_per_task);

  /// The next task; nothing once the groupings or the budget run out.
  std::optional<GroupingTask> next();

  /// Once the budget is spent, the row code of the grouping to go on from.
  std::optional<uint64_t> resume_code() const;

  /// The arrangement of the groupings handed out last.
  const Arrangement& arrangement() const { return *arrangement_; }

  /// Root values of the groupings handed out so far.
  uint64_t spent() const { return spent_; }

 private:
  bool next_arrangement();

  int n_;
  bool rand_flag_;
  uint64_t rows_per_grouping_;
  uint64_t per_task_;  ///< groupings a task
  uint64_t budget_;
  uint64_t spent_ = 0;
  std::shared_ptr<const Arrangement> arrangement_;
  std::vector<int> row_;  ///< the next grouping's first row
  bool rows_left_ = true;
  uint64_t index_ = 0;  ///< the next grouping's place in the arrangement
};
