// Finding the answers of one arrangement by value: tables of the distinct
// values of short spans, and exact queries on value intervals for the
// longer ones. Cost grows with the tables and with how many formulas come
// near the answer, not with the count of all formulas.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "threads/progress.h"
#include "threads/sorted_runs.h"
#include "value/value_limits.h"

/// A formula: its grouping's first evaluation-order row as a row code
/// (grouping.h), and its operator row.
struct FoundFormula {
  uint64_t row_code;
  uint64_t ope_index;
  auto operator<=>(const FoundFormula&) const = default;
};

/// Takes the formulas of one window, in runs each sorted, some maybe
/// empty; false when the search must stop.
using WriteWindow = std::function<bool(const Runs<FoundFormula>&)>;

/// Every formula of the numbers par whose guarded value equals answer and
/// whose row code is at least from_code, handed to write in windows of the
/// search's order: each window holds at most limits.window_formulas
/// (a grouping's formulas may be cut between two), and every formula falls
/// in exactly one. Formulas that surely repeat an earlier one are left
/// out: those with a part whose regrouping one step to the left is written
/// alike and worth the same (regroups_alike, part_formula.h), and, with
/// products_stay_exact (no sum, difference or product of the numbers can
/// round), those that do not lean left and either write no division, or
/// give an integer exactly at every step and divide by no product or
/// quotient (surely_repeats). The work is shared among
/// threads. False when write stopped it. done, when given, is told how far
/// through the order's groupings from from_code the search has gone.
bool find_by_value(const std::vector<double>& par, double answer, uint64_t from_code,
                   bool products_stay_exact, const ValueLimits& limits, int threads,
                   const WriteWindow& write, const ShareDone& done = nullptr);
