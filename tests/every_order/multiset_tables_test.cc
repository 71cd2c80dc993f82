#include "every_order/multiset_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "core/plain_step.h"
#include "every_order/multiset_parts.h"
#include "collected_formulas.h"
#include "value/query.h"

namespace {

// Presence bits one number above the tables, tight or roomy, turn a query
// away only from ranges in which the part has no value: it finds what a
// query without them finds, for values the numbers make and values beside
// them.
TEST(MultisetTables, PresenceAboveTheTablesFindsTheSame) {
  NumberMultiset numbers({37, 82, 15, 64, 23, 91});
  MultisetTables plain(numbers);
  MultisetTables tight(numbers);
  MultisetTables roomy(numbers);
  for (MultisetTables* tables : {&plain, &tight, &roomy}) {
    tables->grow(true);
    tables->grow(true);
  }
  tight.mark_presence_above(0.01, 1, 2);
  roomy.mark_presence_above(1.0, 8, 2);
  SplitFilterStore filters(0);
  MultisetParts plain_parts{plain}, tight_parts{tight}, roomy_parts{roomy};
  Query<MultisetParts> without(plain_parts, &filters);
  Query<MultisetParts> with_tight(tight_parts, &filters);
  Query<MultisetParts> with_roomy(roomy_parts, &filters);
  uint32_t left = numbers.id_of_rank(0) + numbers.id_of_rank(3);
  const std::vector<double>& lv = plain.table(left).values;
  const std::vector<double>& rv = plain.table(numbers.id_of_rank(5)).values;
  std::mt19937_64 random(45);
  int hits = 0;
  for (int ask = 0; ask < 60; ++ask) {
    double v = plain_step(static_cast<Operator>(ask % 4), lv[random() % lv.size()],
                          rv[random() % rv.size()]) +
               ask % 5;
    if (ask % 3 == 1) v = std::nextafter(v, INFINITY);
    if (!std::isfinite(v)) continue;
    CollectedFormulas expected, tight_found, roomy_found;
    without.find(numbers.whole(), {v, v}, expected);
    with_tight.find(numbers.whole(), {v, v}, tight_found);
    with_roomy.find(numbers.whole(), {v, v}, roomy_found);
    ASSERT_EQ(tight_found.found, expected.found) << "value " << v;
    ASSERT_EQ(roomy_found.found, expected.found) << "value " << v;
    hits += !expected.found.empty();
  }
  EXPECT_GT(hits, 10);
}

}  // namespace
