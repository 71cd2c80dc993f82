// Finding the answers of every order of the numbers at once, by value:
// tables of the sub-multisets (multiset_tables.h) and exact queries over
// them. A formula is a tree whose nodes split a sub-multiset in two, so
// each distinct order, grouping and operator row is one tree, found once.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "threads/progress.h"
#include "value/multiset_tables.h"
#include "value/order_window.h"

/// A formula of one order: the order's key (NumberMultiset::order_key),
/// its grouping's first row code and its operator row. Sorted, they are in
/// the -r scan's order.
struct OrderedFormula {
  uint64_t order;
  uint64_t row_code;
  uint64_t ope_index;
  auto operator<=>(const OrderedFormula&) const = default;
};

/// Every formula of the orders of the window whose guarded value equals
/// answer, sorted; nothing when they are more than the budget lets it
/// hold. Sure repeats are left out as find_by_value leaves them. done,
/// when given, is told the share of the query's work done.
std::optional<std::vector<OrderedFormula>> find_every_order(
    const MultisetTables& tables, double answer, const OrderWindow& window,
    bool products_stay_exact, uint64_t formula_budget, int threads = 1,
    const ShareDone& done = nullptr);
