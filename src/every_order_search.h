// Finding the answers of every order of the numbers at once, by value:
// tables of the sub-multisets (multiset_tables.h) and exact queries over
// them. A formula is a tree whose nodes split a sub-multiset in two, so
// each distinct order, grouping and operator row is one tree, found once.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "multiset_tables.h"
#include "search_choice.h"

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
bool grow_every_order_tables(MultisetTables* tables, const TableLimitsByValue& limits,
                             int threads = 1);

/// A rough cost of the query with the tables as grown, in the candidate
/// steps of a table build.
double every_order_query_cost(const MultisetTables& tables);

/// Every formula of every order from the one with key from_order on whose
/// guarded value equals answer, sorted; nothing when they are more than the
/// budget lets it hold. With drop_plain_repeats, as find_by_value.
std::optional<std::vector<OrderedFormula>> find_every_order(const MultisetTables& tables,
                                                            double answer, uint64_t from_order,
                                                            bool drop_plain_repeats,
                                                            uint64_t formula_budget,
                                                            int threads = 1);
