// The sub-multisets of the numbers as the parts of a value query
// (query.h): a sub-multiset splits into every ordered pair of smaller ones,
// and its formulas cover all its orders.
#pragma once

#include <cstdint>

#include "core/bit_layouts.h"
#include "every_order/multiset_tables.h"
#include "value/order_prefix.h"
#include "value/part_formula.h"
#include "value/part_window.h"

struct MultisetParts {
  using Part = uint32_t;
  /// A split (l, r) has its mirror image (r, l) among the splits.
  static constexpr bool kMirrored = true;
  const MultisetTables& tables;

  int longest() const { return tables.longest(); }
  int count(uint32_t id) const { return tables.numbers().count(id); }
  uint64_t key(uint32_t id) const { return id; }
  bool may_hold(uint32_t id, ValueRange range) const { return tables.may_hold(id, range); }
  const ValueTable& table(uint32_t id) const { return tables.table(id); }
  PartSplit<uint32_t> split(uint32_t id, uint32_t left) const { return {left, id - left}; }
  template <typename Visit>
  void for_each_split(uint32_t id, Visit visit) const {
    tables.numbers().for_each_split(
        id, [&](uint32_t left, uint32_t right) { visit(left, left, right); });
  }
  PartFormula leaf(uint32_t id, double value) const {
    return number_formula(static_cast<uint64_t>(tables.numbers().rank_of_number(id)), value);
  }
  // The first numbers of an order are the left part's, or all of the left
  // part's numbers are among them.
  bool may_begin(uint32_t left, OrderPrefix prefix) const {
    const NumberMultiset& numbers = tables.numbers();
    int count = numbers.count(left);
    OrderPrefix shared = prefix.head(count);
    uint32_t begun = 0;
    for (int i = 0; i < shared.length; ++i) begun += numbers.id_of_rank(shared.rank(i));
    return count >= prefix.length ? numbers.within(begun, left) : begun == left;
  }
};
