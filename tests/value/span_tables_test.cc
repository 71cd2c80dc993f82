/*
 * Checks the tables of values for runs of neighbouring numbers against brute force, which
 * evaluates every grouping with every operator row. Each grow call adds spans one number longer,
 * so the tables are grown in order of length before they are read. Stored derivations are then
 * replayed from the tables of the two shorter spans they point into.
 */
#include "value/span_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "core/arith.h"
#include "core/grouping.h"
#include "core/operator_row.h"

namespace {

// Every guarded value of every formula over par[lo..lo+count-1], zeros as
// +0: what the span's table must hold.
std::set<double> every_value(const std::vector<double>& par, int lo, int count) {
  std::vector<double> span(par.begin() + lo, par.begin() + lo + count);
  std::set<double> values;
  std::vector<int> row = first_grouping_row(count);
  do {
    Tree tree = tree_of_row(row, count);
    for (uint64_t ope_index = 0; ope_index < operator_rows(count); ++ope_index) {
      DoubleResult value = tree_value(tree, ope_index, span);
      // A failed evaluation adds nothing. -0.0 equals 0, so both zeros go in as +0; the set would
      // otherwise keep whichever sign came first.
      if (value.ok) values.insert(value.num == 0 ? 0.0 : value.num);
    }
  } while (next_grouping_row(&row, count));
  return values;
}

// Numbers full of zeros, signs, repeats, rounding and guards.
const std::vector<std::vector<double>> kNumbers = {
    {1, 2, 3, 4, 5, 6},
    {0, -3, 0, 5, -0.0, 2},
    {7, 7, 7, 7, 7, 7},
    {9007199254740993.0, 1, -1, 3, 1e308, -2},
    {1.7976931348623157e308, 2, 0.5, -1.7976931348623157e308, 3, 0},
};

TEST(SpanTables, HoldEveryValueOnceSortedWithDerivationsThatGiveIt) {
  for (const std::vector<double>& par : kNumbers) {
    int n = static_cast<int>(par.size());
    SpanTables tables(par);
    for (int count = 2; count <= 4; ++count) tables.grow(true, 2);
    // The loop above took the longest span from 1 to 4 with derivations; this fifth length is
    // grown without them, which is why derived is expected only below 5.
    tables.grow(false, 2);  // the longest holds its values alone
    ASSERT_EQ(tables.longest(), 5);
    for (int count = 1; count <= tables.longest(); ++count) {
      for (int lo = 0; lo + count <= n; ++lo) {
        SCOPED_TRACE(testing::Message() << "par[0] " << par[0] << " span " << lo << "+" << count);
        const ValueTable& table = tables.table(lo, count);
        std::set<double> expected = every_value(par, lo, count);
        ASSERT_EQ(std::set<double>(table.values.begin(), table.values.end()), expected);
        // Comparing as sets hides repeats and order, so strict ascent is checked here on the table
        // itself. Set equality also takes -0.0 for 0.0, hence the sign test.
        for (size_t v = 0; v < table.values.size(); ++v) {
          if (v > 0) {
            EXPECT_LT(table.values[v - 1], table.values[v]);
          }
          if (table.values[v] == 0) {
            EXPECT_FALSE(std::signbit(table.values[v])) << "zeros merge as +0";
          }
        }
        EXPECT_EQ(table.derived, count < 5);
        if (!table.derived || count == 1) continue;
        for (uint32_t v = 0; v < table.values.size(); ++v) {
          ASSERT_LT(table.starts[v], table.starts[v + 1]) << "every value is made somehow";
          // The derivations of value v run from starts[v] up to but not including starts[v + 1],
          // so starts needs one entry more than there are values.
          for (uint32_t d = table.starts[v]; d < table.starts[v + 1]; ++d) {
            Derivation derivation = table.derivation(d);
            int left = static_cast<int>(derivation.left_part);
            ASSERT_GE(left, 1);
            ASSERT_LT(left, count);
            // left and right are indexes into the parts' own tables. With lo 1, count 4 and
            // left_part 1, the parts are table(1, 1) and table(2, 3).
            double a = tables.table(lo, left).values.at(derivation.left);
            double b = tables.table(lo + left, count - left).values.at(derivation.right);
            DoubleResult made = apply_operator(derivation.op, a, b);
            ASSERT_TRUE(made.ok);
            EXPECT_EQ(made.num, table.values[v]);
          }
        }
      }
    }
  }
}

TEST(SpanTables, CandidatesCountEverySplitAndOperator) {
  SpanTables tables({1, 2, 3});
  // Spans of two numbers: 4 steps each, over the two spans.
  EXPECT_EQ(tables.candidates(2), 8u);
  tables.grow(true);
  // 1 - 2, 1 / 2, 1 * 2 and 1 + 2 in ascending order. The numbers keep their places, so 2 - 1 = 1
  // is absent.
  EXPECT_EQ(tables.table(0, 2).values, (std::vector<double>{-1, 0.5, 2, 3}));
}

}  // namespace
