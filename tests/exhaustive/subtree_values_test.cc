#include "exhaustive/subtree_values.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "core/arith.h"
#include "core/operator_row.h"

namespace {

double bits(uint64_t pattern) { return std::bit_cast<double>(pattern); }

// The values of the root of tree for every operator row, for the numbers par.
std::vector<double> root_table(SubtreeValues* values, const Tree& tree,
                               const std::vector<double>& par, bool leave_out_repeats = false) {
  values->set_arrangement(par, leave_out_repeats);
  std::vector<uint64_t> keys = subtree_keys(tree, values->limits());
  values->set_tree(&tree, &keys);
  std::vector<double> root(table_size(tree.nodes[tree.root]));
  values->unguarded_root_values(0, root.size(), root.data());
  return root;
}

// The value of (a op b) + 0 for each op, read off the root of a three-number
// tree: it shows the table entry of (a op b), or NaN where that failed.
std::vector<double> inner_values(double a, double b) {
  SubtreeValues values{SubtreeLimits{}};
  std::vector<double> root = root_table(&values, tree_of_row({0, 0}, 3), {a, b, 0.0});
  return {root[0], root[4], root[8], root[12]};
}

// The same for a node whose right operand is a table of four: 0 + (a op
// (b + 0)), read at the operator rows + op +.
std::vector<double> inner_values_over_table(double a, double b) {
  SubtreeValues values{SubtreeLimits{}};
  std::vector<double> root = root_table(&values, tree_of_row({2, 1, 0}, 4), {0.0, a, b, 0.0});
  return {root[0], root[4], root[8], root[12]};
}

// Near the largest double the shortcut must give way to the guarded
// functions, value for value and refusal for refusal.
TEST(SubtreeValues, TablesMatchTheGuardedFunctionsAtTheEdges) {
  const double kMax = std::numeric_limits<double>::max();
  const double edges[] = {0.0,
                          -0.0,
                          1.0,
                          -3.0,
                          bits(0x7E70000000000000),  // the shortcut's own bound
                          bits(0x7E6FFFFFFFFFFFFF),
                          bits(0x7FDFFFFFFFFFFFFF),
                          bits(0x7FDFFFFFFFFFFFFE),
                          bits(0x7FEFEFA3FAA4D8D4),
                          bits(0x7FEFEFA3FAA4D8D5),
                          bits(0x7FEFEFA1E2D85C10),
                          bits(0x7FEFEFA1E2D85C11),
                          bits(0x5FEFF7D0F16C2E09),
                          bits(0x5FEFF7D0F16C2E0A),
                          kMax,
                          -kMax,
                          std::numeric_limits<double>::denorm_min(),
                          1e-300};
  for (double a : edges) {
    for (double b : edges) {
      // In the second tree b + 0 is a guarded step of its own.
      DoubleResult b_plus_zero = add(b, 0.0);
      for (int tree = 0; tree < 2; ++tree) {
        std::vector<double> got = tree == 0 ? inner_values(a, b) : inner_values_over_table(a, b);
        for (int op = 0; op < 4; ++op) {
          DoubleResult expected =
              apply_operator(static_cast<Operator>(op), a, tree == 0 ? b : b_plus_zero.num);
          if (tree == 1 && !b_plus_zero.ok) expected.ok = false;
          if (!expected.ok) {
            EXPECT_TRUE(std::isnan(got[op])) << a << " op " << op << " " << b;
          } else {
            EXPECT_EQ(got[op], expected.num + 0.0) << a << " op " << op << " " << b;
          }
        }
      }
    }
  }
}

// A failed value stays failed even where the guard would wave a stand-in
// through: NaN counts as negative, so NaN + 1 skips the guard.
TEST(SubtreeValues, FailureSpreadsToEveryValueAbove) {
  SubtreeValues values{SubtreeLimits{}};  // ((a o b) o c) o d
  std::vector<double> root = root_table(&values, tree_of_row({0, 0, 0}, 4), {1.0, 0.0, 1.0, 0.0});
  for (int o1 = 0; o1 < 4; ++o1) {
    for (int o2 = 0; o2 < 4; ++o2) {
      EXPECT_TRUE(std::isnan(root[(3 * 4 + o1) * 4 + o2])) << o1 << " " << o2;  // 1÷0 first
    }
  }
}

// Tables kept for one arrangement serve the next only where its numbers
// stayed the same.
TEST(SubtreeValues, NewArrangementRefreshesChangedPositions) {
  Tree tree = tree_of_row({1, 0}, 3);  // a o (b o c)
  SubtreeValues values{SubtreeLimits{}};
  EXPECT_EQ(root_table(&values, tree, {1.0, 2.0, 3.0})[0], 6.0);
  EXPECT_EQ(root_table(&values, tree, {1.0, 3.0, 2.0})[1], 1.0 + (3.0 - 2.0));
  EXPECT_EQ(root_table(&values, tree, {5.0, 3.0, 2.0})[2], 5.0 + 3.0 * 2.0);
}

// a o1 (b o2 c) regrouped as (a o1 b) o2 c is written alike when o1 is +
// and o2 + or -, or both are ×: whether it is also worth the same.
bool regrouped_alike(Operator o1, Operator o2, const std::vector<double>& p) {
  if (o1 == kAdd && o2 == kAdd) return (p[0] + p[1]) + p[2] == p[0] + (p[1] + p[2]);
  if (o1 == kAdd && o2 == kSub) return (p[0] + p[1]) - p[2] == p[0] + (p[1] - p[2]);
  if (o1 == kMul && o2 == kMul) return (p[0] * p[1]) * p[2] == p[0] * (p[1] * p[2]);
  return false;
}

// (a o1 (b o2 c)) o3 d: where sure repeats are left out, the part fails
// when regrouped it is written and worth the same, and so does every
// formula holding it, a division above included. With integers every
// such part fails; with fractions only those that round alike. Nothing
// else fails, and nothing at all without leaving out.
TEST(SubtreeValues, SureRepeatsFailWhereverTheyStand) {
  Tree tree = tree_of_row({1, 0, 0}, 4);
  for (const std::vector<double>& par :
       {std::vector<double>{1, 2, 3, 4}, std::vector<double>{0.1, 0.2, 0.3, 4}}) {
    for (bool leave_out : {false, true}) {
      SubtreeValues values{SubtreeLimits{}};
      std::vector<double> root = root_table(&values, tree, par, leave_out);
      int failed = 0;
      for (uint64_t row = 0; row < root.size(); ++row) {
        Operator o1 = operator_of_gap(row, 0, 4);
        Operator o2 = operator_of_gap(row, 1, 4);
        DoubleResult expected = tree_value(tree, row, par);
        if (leave_out && regrouped_alike(o1, o2, par)) {
          EXPECT_TRUE(std::isnan(root[row])) << row;
          ++failed;
        } else if (expected.ok) {
          EXPECT_EQ(root[row], expected.num) << row;
        }
      }
      // Three of the sixteen (o1, o2) with integers, each under four o3.
      if (leave_out) {
        if (par[0] == 1) {
          EXPECT_EQ(failed, 12);
        } else {
          EXPECT_LT(failed, 12);
        }
      }
    }
  }
}

}  // namespace
