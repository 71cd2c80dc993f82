#include "exhaustive/grouping_tasks.h"

#include <algorithm>

#include "core/arrangements.h"
#include "core/grouping.h"
#include "core/operator_row.h"
#include "core/row_codes.h"

// Two order rows that group the numbers the same way give the same trials,
// so only the first row of each grouping is handed out; from_code skips the
// groupings before the one whose first row has that code.
GroupingTasks::GroupingTasks(std::vector<int64_t> par, bool rand_flag, uint64_t serial,
                             uint64_t from_code, uint64_t budget, uint64_t roots_per_task)
    : n_(static_cast<int>(par.size())),
      rand_flag_(rand_flag),
      rows_per_grouping_(operator_rows(n_)),
      per_task_(std::max<uint64_t>(1, roots_per_task / rows_per_grouping_)),
      budget_(budget),
      arrangement_(std::make_shared<const Arrangement>(Arrangement{std::move(par), serial})),
      row_(first_grouping_row(n_)) {
  while (rows_left_ && row_code(row_) < from_code) {
    rows_left_ = next_grouping_row(&row_, n_);
    ++index_;
  }
}

std::optional<GroupingTask> GroupingTasks::next() {
  GroupingTask task;
  uint64_t count = 0;
  while (count < per_task_ && spent_ < budget_ && (rows_left_ || next_arrangement())) {
    GroupingStretch stretch{arrangement_, index_, row_, 0};
    while (rows_left_ && count < per_task_ && spent_ < budget_) {
      ++stretch.count;
      ++count;
      ++index_;
      spent_ += rows_per_grouping_;
      rows_left_ = next_grouping_row(&row_, n_);
    }
    task.stretches.push_back(std::move(stretch));
  }
  if (task.stretches.empty()) return std::nullopt;
  return task;
}

std::optional<uint64_t> GroupingTasks::resume_code() const {
  if (spent_ < budget_ || !rows_left_) return std::nullopt;
  return row_code(row_);
}

bool GroupingTasks::next_arrangement() {
  std::vector<int64_t> par = arrangement_->par;
  if (!::next_arrangement(&par, rand_flag_)) return false;
  uint64_t serial = arrangement_->serial + 1;
  arrangement_ = std::make_shared<const Arrangement>(Arrangement{std::move(par), serial});
  row_ = first_grouping_row(n_);
  rows_left_ = true;
  index_ = 0;
  return true;
}
