// Finding the answers of every order of the numbers at once, by value:
// tables of the sub-multisets (multiset_tables.h) and exact queries over
// them, window by window (order_window.h). A formula is a tree whose nodes
// split a sub-multiset in two, so each distinct order, grouping and
// operator row is one tree, found once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "every_order/multiset_tables.h"
#include "every_order/order_window.h"
#include "threads/progress.h"
#include "threads/sorted_runs.h"
#include "value/value_limits.h"

/// A formula of one order: the order's key (NumberMultiset::order_key),
/// its grouping's first row code and its operator row. Sorted, they are in
/// the -r scan's order.
struct OrderedFormula {
  uint64_t order;
  uint64_t row_code;
  uint64_t ope_index;
  auto operator<=>(const OrderedFormula&) const = default;
};

/// What a search of every order at once looks for, and how far it may go.
struct EveryOrderSearch {
  double answer;
  /// No sum, difference or product of the numbers can round: sure repeats
  /// are told as find_by_value tells them.
  bool products_stay_exact;
  /// The tables' budgets and formula_budget_every_order.
  ValueLimits limits;
  int threads = 1;
  /// Whether a window whose formulas pass its share of the budget (the
  /// share of every order it covers) gives way to the exhaustive search at
  /// once: where that search is short, answers that many cost more to
  /// write than to scan for.
  bool gives_way = false;
};

/// Where a search of every order at once hands its work, window by window;
/// each false when the search must stop.
struct EveryOrderOutput {
  /// The formulas of a window, sorted, to be written before the next.
  std::function<bool(const std::vector<OrderedFormula>&)> write;
  /// A window of one whole order, searched apart, which moves the progress
  /// up to `through` and leaves room for the tables' `held_bytes`.
  std::function<bool(uint64_t order, double through, size_t held_bytes)> search_order;
  Progress* progress;
};

/// Every formula of the orders from the one with key `from` on whose
/// guarded value equals the answer, handed to output in windows of orders,
/// in the -r scan's order. The key of the order from which the exhaustive
/// search must take every order, where the tables do not fit or a window
/// gave way; nothing when every order was searched or output stopped it.
std::optional<uint64_t> find_every_order(const NumberMultiset& numbers, uint64_t from,
                                         const EveryOrderSearch& search,
                                         const EveryOrderOutput& output);

/// Every formula of the orders of the window whose guarded value equals
/// answer, sorted; nothing when they are more than the budget lets it
/// hold. Sure repeats are left out as find_by_value leaves them. done,
/// when given, is told the share of the query's work done and of the
/// budget its formulas take. With spare,
/// the threads' lists start from its lists and go back there, emptied,
/// their room kept for the next window.
std::optional<std::vector<OrderedFormula>> find_in_window(
    const MultisetTables& tables, double answer, const OrderWindow& window,
    bool products_stay_exact, uint64_t formula_budget, int threads = 1,
    const QueryDone& done = nullptr, Runs<OrderedFormula>* spare = nullptr);
