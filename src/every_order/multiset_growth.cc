#include "every_order/multiset_growth.h"

#include <algorithm>

#include "core/bit_layouts.h"
#include "every_order/multiset_parts.h"
#include "value/table_growth.h"

namespace {

// The share of the candidate steps of the tables of count numbers that
// gave distinct values, once built.
double distinct_share(const MultisetTables& tables, int count) {
  return static_cast<double>(tables.values(count)) /
         static_cast<double>(std::max<uint64_t>(1, tables.candidates(count)));
}

// The share of the candidates of count numbers that will be distinct:
// it falls from one size to the next by about the same factor (1..11:
// 29 %, 18 %, then 11.5 % against 12 % guessed), so it is guessed from
// the two sizes below.
double guessed_distinct_share(const MultisetTables& tables, int count) {
  if (count <= 2) return 1;
  double below = distinct_share(tables, count - 1);
  if (count == 3) return below;
  return std::min(below, below * below / std::max(distinct_share(tables, count - 2), below));
}

// Within the budget of candidate steps, and the values kept within the
// memory budget, as guessed: the larger one up to half the numbers,
// rounded up.
bool fits(const MultisetTables& tables, int count, const ValueTableLimits& limits) {
  uint64_t candidates = tables.candidates(count);
  if (candidates > limits.multiset_value_budget ||
      tables.most_candidates(count) > kMostMultisetTableValues) {
    return false;
  }
  bool to_half = count <= (tables.numbers().size() + 1) / 2;
  uint64_t bytes = to_half ? limits.multiset_half_value_bytes : limits.multiset_value_bytes;
  return guessed_distinct_share(tables, count) * static_cast<double>(candidates) *
             sizeof(double) <=
         static_cast<double>(bytes);
}

// Bits a value for the presence bits above the tables: 4 to 8, so at
// least three of four are clear, and a query turned away wrongly one time
// in four or fewer; they are many, and this leaves eleven distinct numbers
// of two digits room for them (about 360 MB) beside their tables.
constexpr size_t kPresenceBitsAbove = 4;

// Presence bits one size above the tables, where building them pays as
// tables of that size would, within their budgets: they cost about what
// the tables' candidate steps cost, without the sort, and spare a query
// over such a part the most of its searches.
void mark_presence_if_it_pays(MultisetTables* tables, const ValueTableLimits& limits,
                              int threads) {
  int count = tables->longest() + 1;
  if (count >= tables->numbers().size()) return;
  uint64_t candidates = tables->candidates(count);
  if (candidates > limits.multiset_presence_budget) return;
  double share = guessed_distinct_share(*tables, count);
  // Rounded up to a power of two, a part's bits are up to twice the room.
  double bytes = 2 * share * static_cast<double>(candidates) * kPresenceBitsAbove / 8;
  if (bytes > static_cast<double>(limits.multiset_presence_bytes)) return;
  MultisetParts parts{*tables};
  if (!worth_growing(parts, tables->numbers().whole(), candidates, limits)) return;
  tables->mark_presence_above(share, kPresenceBitsAbove, threads);
}

}  // namespace

bool grow_multiset_tables(MultisetTables* tables, const ValueTableLimits& limits, int threads) {
  MultisetParts parts{*tables};
  uint32_t whole = tables->numbers().whole();
  bool grown = grow_tables(
      tables, tables->numbers().size(), limits, threads,
      [&](int next) { return fits(*tables, next, limits); },
      [&](int next) { return worth_growing(parts, whole, tables->candidates(next), limits); });
  if (grown) mark_presence_if_it_pays(tables, limits, threads);
  tables->drop_buffers();
  return grown;
}
