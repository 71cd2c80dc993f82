#include "value/empty_ranges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "core/plain_step.h"
#include "every_order/multiset_parts.h"
#include "every_order/multiset_tables.h"
#include "collected_formulas.h"
#include "value/query.h"

namespace {

TEST(EmptyRanges, KnowsExactlyTheRangesNoted) {
  EmptyRanges empty;
  EXPECT_FALSE(empty.known(5, {1.0, 2.0}));
  empty.note(5, {1.0, 2.0});
  empty.note(7, {0.0, 0.0});
  EXPECT_TRUE(empty.known(5, {1.0, 2.0}));
  EXPECT_TRUE(empty.known(7, {0.0, 0.0}));
  // Not a range within, around or beside it, nor another part's.
  EXPECT_FALSE(empty.known(5, {1.0, 1.5}));
  EXPECT_FALSE(empty.known(5, {1.0, std::nextafter(2.0, 3.0)}));
  EXPECT_FALSE(empty.known(6, {1.0, 2.0}));
  EXPECT_FALSE(empty.known(7, {-0.0, 0.0}));
}

// Past its first slots the cache grows and keeps what it held: of many
// ranges noted, most are known after (each slot keeps the last range put
// there, so about a quarter go as the slots fill to half before each
// growth), and none that was not noted.
TEST(EmptyRanges, GrowsAndKeepsWhatItHeld) {
  EmptyRanges empty;
  const int kNoted = 20000;
  for (int i = 0; i < kNoted; ++i) empty.note(i % 7, {i * 0.5, i * 0.5 + 1});
  int known = 0;
  for (int i = 0; i < kNoted; ++i) {
    known += empty.known(i % 7, {i * 0.5, i * 0.5 + 1});
    EXPECT_FALSE(empty.known(i % 7 + 1, {i * 0.5, i * 0.5 + 1})) << i;
  }
  EXPECT_GT(known, kNoted * 2 / 3);
}

// A query that has been asked many questions finds for each what a fresh
// one finds, whether it is asked for the first time or again: values the
// numbers make, values beside them, and some with a window of orders.
TEST(EmptyRanges, AQueryAskedAgainFindsWhatAFreshOneFinds) {
  NumberMultiset numbers({3, 7, 7, 12, 5, 9});
  MultisetTables tables(numbers);
  tables.grow(true);
  ASSERT_EQ(tables.longest(), 2);
  MultisetParts parts{tables};
  SplitFilterStore filters(0);
  Query<MultisetParts> asked(parts, &filters);
  uint32_t left = numbers.id_of_rank(0) + numbers.id_of_rank(1);
  const std::vector<double>& lv = tables.table(left).values;
  const std::vector<double>& rv = tables.table(numbers.id_of_rank(3)).values;

  std::mt19937_64 random(45);
  std::vector<double> values;
  for (int i = 0; i < 40; ++i) {
    double v = plain_step(static_cast<Operator>(i % 4), lv[random() % lv.size()],
                          rv[random() % rv.size()]) *
               (i % 5 + 1);
    if (i % 3 == 1) v = std::nextafter(v, INFINITY);
    if (std::isfinite(v)) values.push_back(v);
  }
  int hits = 0;
  for (int round = 0; round < 2; ++round) {
    for (double v : values) {
      PartWindow window;
      if (round == 1 && hits % 2 == 0) window.prefix = OrderPrefix{}.then(1);
      Query<MultisetParts> fresh(parts, &filters);
      CollectedFormulas again, first;
      asked.find(numbers.whole(), {v, v}, again, window);
      fresh.find(numbers.whole(), {v, v}, first, window);
      ASSERT_EQ(again.found, first.found) << "round " << round << ", value " << v;
      hits += !first.found.empty();
    }
  }
  EXPECT_GT(hits, 10);
}

}  // namespace
