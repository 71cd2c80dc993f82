// Finding the answers of every order of the numbers at once, by value:
// tables of the sub-multisets (multiset_tables.h) and exact queries over
// them. A formula is a tree whose nodes split a sub-multiset in two, so
// each distinct order, grouping and operator row is one tree, found once.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "value/multiset_tables.h"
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

/// Grows the tables to at least half the numbers, and further while that
/// pays, within the limits; false when even half the numbers pass them.
bool grow_every_order_tables(MultisetTables* tables, const ValueTableLimits& limits,
                             int threads = 1);

/// The orders a query covers: those that begin with the prefix (ranks of
/// the distinct values), from the order with key `from` on. Windows split
/// by the next number's rank cover their orders once each, in order.
struct OrderWindow {
  std::vector<int> prefix;
  uint64_t from;
};

/// The windows, in order, of the orders of the window with one more
/// number of prefix; none for a window of a whole order.
std::vector<OrderWindow> split_window(const NumberMultiset& numbers, const OrderWindow& window);

/// Every formula of the orders of the window whose guarded value equals
/// answer, sorted; nothing when they are more than the budget lets it
/// hold. With drop_plain_repeats, as find_by_value.
std::optional<std::vector<OrderedFormula>> find_every_order(
    const MultisetTables& tables, double answer, const OrderWindow& window, bool drop_plain_repeats,
    uint64_t formula_budget, int threads = 1);
