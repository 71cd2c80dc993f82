// Groupings: the distinct ways of bracketing n numbers. Each is reached
// through the first evaluation-order row that produces it, in ascending row
// order, so the search visits groupings in the order the rows would.
#pragma once

#include <cstdint>
#include <vector>

#include "core/arith.h"
#include "core/bit_layouts.h"

/// A binary tree over the positions lo..hi of an arrangement. Leaves have
/// left == right == -1 and lo == hi; an inner node joins left and right
/// with the operator of gap right.lo - 1.
struct TreeNode {
  int left;
  int right;
  int lo;
  int hi;
};

struct Tree {
  std::vector<TreeNode> nodes;  ///< leaves first, at indices 0..n-1
  int root;
};

/// Numbers under the tree: a tree of n leaves has n - 1 inner nodes.
inline int leaf_count(const Tree& tree) { return static_cast<int>(tree.nodes.size() + 1) / 2; }

/// Sets row to the first order row of the first grouping: all zeros.
std::vector<int> first_grouping_row(int n);

/// Steps row to the first order row of the next grouping; false after the
/// last one. A row is a grouping's first exactly when each entry is at least
/// the previous entry minus one.
bool next_grouping_row(std::vector<int>* row, int n);

/// The tree that an evaluation-order row builds by combining neighbours.
Tree tree_of_row(const std::vector<int>& row, int n);

/// The guarded value of the tree's formula for the numbers par under the
/// operator row; fails where a step fails.
DoubleResult tree_value(const Tree& tree, uint64_t ope_index, const std::vector<double>& par);

/// Row counts of the evaluation-order table, (n-1)!, and of the operator
/// table, 4^(n-1), as the guarded arithmetic gives them: the first fails
/// above 21 numbers, the second above 32.
IntResult order_row_count(int64_t par_count);
IntResult operator_row_count(int64_t par_count);

/// The first evaluation-order row that builds the tree: the combining
/// steps, the leftmost pair of finished operands first.
std::vector<int> first_order_row(const Tree& tree);

/// The gap whose operator joins an inner node's two sides.
inline int gap_of(const Tree& tree, const TreeNode& node) { return tree.nodes[node.right].lo - 1; }
