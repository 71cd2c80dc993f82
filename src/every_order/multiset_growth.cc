#include "every_order/multiset_growth.h"

#include <algorithm>

#include "core/bit_layouts.h"
#include "every_order/multiset_parts.h"
#include "value/table_growth.h"

namespace {

// Within the budget of candidate steps, and the values kept within the
// memory budget, guessed from the share of the candidates that were
// distinct one size smaller.
bool fits(const MultisetTables& tables, int count, const ValueTableLimits& limits) {
  uint64_t candidates = tables.candidates(count);
  if (candidates > limits.multiset_value_budget ||
      tables.most_candidates(count) > kMostMultisetTableValues) {
    return false;
  }
  double distinct_share = 1;
  if (count > 2) {
    distinct_share = static_cast<double>(tables.values(count - 1)) /
                     static_cast<double>(std::max<uint64_t>(1, tables.candidates(count - 1)));
  }
  return distinct_share * static_cast<double>(candidates) * sizeof(double) <=
         static_cast<double>(limits.multiset_value_bytes);
}

}  // namespace

bool grow_multiset_tables(MultisetTables* tables, const ValueTableLimits& limits, int threads) {
  MultisetParts parts{*tables};
  uint32_t whole = tables->numbers().whole();
  return grow_tables(
      tables, tables->numbers().size(), limits, threads,
      [&](int next) { return fits(*tables, next, limits); },
      [&](int next) { return worth_growing(parts, whole, tables->candidates(next), limits); });
}
