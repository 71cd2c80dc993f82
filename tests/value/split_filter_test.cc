#include "value/split_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "core/plain_step.h"
#include "every_order/multiset_parts.h"
#include "every_order/multiset_tables.h"
#include "collected_formulas.h"
#include "value/query.h"

namespace {

// A table of the given values, sorted and distinct, as the filters read it.
ValueTable table_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  ValueTable table;
  table.values = std::move(values);
  return table;
}

// Values of every kind the tables hold: small and large, negative, zero,
// fractions, and magnitudes far beyond a float's.
std::vector<double> mixed_values(std::mt19937_64& random, int count) {
  std::vector<double> values = {0.0, 1.0, -1.0, 1e300, -1e300, 1e-300};
  std::uniform_real_distribution<double> exponent(-40, 40);
  std::uniform_int_distribution<int> sign(0, 1);
  while (static_cast<int>(values.size()) < count) {
    double magnitude = std::pow(10.0, exponent(random));
    values.push_back(sign(random) ? magnitude : -magnitude);
  }
  return values;
}

bool some_pair_reaches(const ValueTable& a, const ValueTable& b, ValueRange range) {
  auto in = [&](double v) { return v >= range.lo && v <= range.hi; };
  for (double x : a.values) {
    for (double y : b.values) {
      for (int code = kAdd; code <= kDiv; ++code) {
        Operator op = static_cast<Operator>(code);
        if (in(plain_step(op, x, y)) || in(plain_step(op, y, x))) return true;
      }
    }
  }
  return false;
}

TEST(SplitFilter, NeverTurnsAwayARangeThatAPairReaches) {
  std::mt19937_64 random(27);
  ValueTable a = table_of(mixed_values(random, 40));
  ValueTable b = table_of(mixed_values(random, 60));
  SplitFilterStore store(size_t{1} << 20);
  SplitFilters filters(&store);
  std::uniform_int_distribution<size_t> pick_a(0, a.values.size() - 1);
  std::uniform_int_distribution<size_t> pick_b(0, b.values.size() - 1);
  std::uniform_int_distribution<int> pick_op(kAdd, kDiv);
  int turned_away = 0;
  for (int ask = 0; ask < 2000; ++ask) {
    double x = a.values[pick_a(random)];
    double y = b.values[pick_b(random)];
    if (ask % 2) std::swap(x, y);
    double v = plain_step(static_cast<Operator>(pick_op(random)), x, y);
    if (!std::isfinite(v)) continue;
    // A pair's own value, a range about it, a range just beside it that
    // the float rounding may merge with it, and values far from it, as
    // most asks are: a filter that turns few away is dropped.
    double above = std::nextafter(v, INFINITY);
    double far[] = {v * 1.0001 + 0.5, v * 0.9997 - 0.25, v * 1.37, v * 0.71 + 3};
    const ValueRange ranges[] = {{v, v},           {std::nextafter(v, -INFINITY), above},
                                 {above, above},   {far[0], far[0]},
                                 {far[1], far[1]}, {far[2], far[2]},
                                 {far[3], far[3]}};
    for (ValueRange range : ranges) {
      SCOPED_TRACE(testing::Message() << "ask " << ask << ", range " << range.lo);
      bool reaches = some_pair_reaches(a, b, range);
      bool may = filters.may_reach(a, b, range);
      if (reaches) {
        EXPECT_TRUE(may);
      }
      turned_away += !may;
    }
  }
  // The split is asked often enough for its filter, which turns the
  // ranges no pair reaches away.
  EXPECT_GT(turned_away, 0);
}

TEST(SplitFilter, SplitsTooSmallOrWithoutRoomAreNeverTurnedAway) {
  std::mt19937_64 random(5);
  ValueTable few = table_of({1, 2, 3});
  ValueTable many = table_of(mixed_values(random, 60));
  ValueTable others = table_of(mixed_values(random, 60));
  SplitFilterStore none(0);
  SplitFilterStore some(size_t{1} << 20);
  SplitFilters no_room(&none);
  SplitFilters room(&some);
  for (int ask = 0; ask < 500; ++ask) {
    ValueRange nowhere{0.123456789, 0.123456789};
    EXPECT_TRUE(room.may_reach(few, many, nowhere));
    EXPECT_TRUE(no_room.may_reach(many, others, nowhere));
  }
}

// Two threads' sides of one store: the filter is built once and counted
// once; one side's drop keeps it from being built again, and its bytes
// go with the last side that held it.
TEST(SplitFilter, SidesOfOneStoreShareEachFilter) {
  std::mt19937_64 random(11);
  ValueTable a = table_of(mixed_values(random, 40));
  ValueTable b = table_of(mixed_values(random, 60));
  StepKeys keys;
  size_t one_filter = split_step_values(a, b, &keys).size() * sizeof(float);
  SplitFilterStore store(size_t{1} << 20);
  ValueRange nowhere{0.123456789, 0.123456789};
  double v = a.values[3] + b.values[5];
  ValueRange reached{v, v};
  auto ask = [&](SplitFilters* side, ValueRange range, int times) {
    for (int i = 0; i < times; ++i) {
      bool may = side->may_reach(a, b, range);
      if (range.lo == v) {
        EXPECT_TRUE(may);
      }
    }
  };
  {
    SplitFilters first(&store);
    {
      SplitFilters second(&store);
      ask(&first, nowhere, 40);
      EXPECT_EQ(store.bytes(), one_filter);
      ask(&second, nowhere, 40);
      EXPECT_EQ(store.bytes(), one_filter);
      // Ranges the filter never turns away: the first side drops it, the
      // second still holds it.
      ask(&first, reached, 100);
      EXPECT_EQ(store.bytes(), one_filter);
    }
    EXPECT_EQ(store.bytes(), 0u);
    SplitFilters third(&store);
    ask(&third, nowhere, 100);
    EXPECT_EQ(store.bytes(), 0u);
    EXPECT_TRUE(third.may_reach(a, b, nowhere));
  }
}

// Threads asking one store about the same splits at once: none of them
// turns away a range that a pair reaches.
TEST(SplitFilterThreads, ThreadsAskingOneStoreAtOnce) {
  std::mt19937_64 random(12);
  std::vector<ValueTable> tables;
  for (int t = 0; t < 4; ++t) tables.push_back(table_of(mixed_values(random, 24 + 8 * t)));
  SplitFilterStore store(size_t{1} << 22);
  std::atomic<int> wrong{0};
  std::atomic<int> turned_away{0};
  auto work = [&](unsigned seed) {
    SplitFilters side(&store);
    std::mt19937_64 mine(seed);
    for (int ask = 0; ask < 3000; ++ask) {
      const ValueTable& a = tables[mine() % tables.size()];
      const ValueTable& b = tables[mine() % tables.size()];
      double x = a.values[mine() % a.values.size()];
      double y = b.values[mine() % b.values.size()];
      double v = plain_step(static_cast<Operator>(mine() % 4), x, y);
      if (!std::isfinite(v)) continue;
      if (ask % 2) v = v * 1.37 + 0.5;
      ValueRange range{v, v};
      bool may = side.may_reach(a, b, range);
      turned_away += !may;
      if (!may && some_pair_reaches(a, b, range)) ++wrong;
    }
  };
  std::thread other(work, 1);
  work(2);
  other.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(turned_away, 0);
}

// A query with split filters finds what one without them finds: the same
// formulas of a part of six numbers, tabled in parts of three, asked for
// the values of its pairs of parts and for values near them.
TEST(SplitFilter, QueryFindsTheSameFormulasWithAndWithoutFilters) {
  NumberMultiset numbers({37, 82, 15, 64, 23, 91});
  MultisetTables tables(numbers);
  tables.grow(true);
  tables.grow(true);
  ASSERT_EQ(tables.longest(), 3);
  MultisetParts parts{tables};
  SplitFilterStore room(size_t{1} << 24);
  SplitFilterStore none(0);
  Query<MultisetParts> filtered(parts, &room);
  Query<MultisetParts> plain(parts, &none);
  // Two disjoint parts of three numbers, and the values their pairs make.
  uint32_t left = numbers.id_of_rank(0) + numbers.id_of_rank(2) + numbers.id_of_rank(4);
  uint32_t right = numbers.whole() - left;
  const std::vector<double>& lv = tables.table(left).values;
  const std::vector<double>& rv = tables.table(right).values;

  std::mt19937_64 random(6);
  int hits = 0;
  for (int ask = 0; ask < 160; ++ask) {
    double v = plain_step(static_cast<Operator>(ask % 4), lv[random() % lv.size()],
                          rv[random() % rv.size()]);
    // Mostly values no pair makes, as most asks are.
    if (ask % 3 == 1) v = std::nextafter(v, INFINITY);
    if (ask % 3 == 2) v = v * 1.0001 + 0.5;
    if (!std::isfinite(v)) continue;
    CollectedFormulas with, without;
    filtered.find(numbers.whole(), {v, v}, with);
    plain.find(numbers.whole(), {v, v}, without);
    ASSERT_EQ(with.found, without.found) << "ask " << ask << ", value " << v;
    hits += !with.found.empty();
  }
  EXPECT_GT(hits, 30);
}

}  // namespace
