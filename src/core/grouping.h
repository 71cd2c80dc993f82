// Groupings: the distinct ways of bracketing n numbers. Each is reached
// through the first evaluation-order row that produces it, in ascending row
// order, so the search visits groupings in the order the rows would.
#pragma once

#include <cstdint>
#include <vector>

#include "core/arith.h"
#include "core/bit_layouts.h"
#include "core/operator_row.h"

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

/// The distinct groupings of n numbers, a Catalan number: exact in a
/// double far beyond kMaxNumbers.
double grouping_count(int n);

/// Counts of the evaluation-order rows, (n-1)!, and of the operator rows,
/// 4^(n-1), as the guarded arithmetic gives them: the first fails
/// above 21 numbers, the second above 32.
IntResult order_row_count(int64_t par_count);
IntResult operator_row_count(int64_t par_count);

/// The gap whose operator joins an inner node's two sides.
inline int gap_of(const Tree& tree, const TreeNode& node) { return tree.nodes[node.right].lo - 1; }

/// The operator that joins an inner node's two sides under the operator
/// row of n numbers.
inline Operator node_operator(const Tree& tree, const TreeNode& node, uint64_t ope_index, int n) {
  return operator_of_gap(ope_index, gap_of(tree, node), n);
}

/// What produced the value of the node at index: its operator, or kNumber
/// for a number.
inline int producer_of(const Tree& tree, int index, uint64_t ope_index, int n) {
  const TreeNode& node = tree.nodes[index];
  return node.left < 0 ? kNumber : node_operator(tree, node, ope_index, n);
}
