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

/// A grouping's first row packed kRowEntryBits an entry, the first entry
/// most significant, so that codes compare as the rows do.
uint64_t row_code(const std::vector<int>& row);

/// The row code of a grouping whose root joins a left side to a right side
/// of right_count numbers, from the sides' own codes: the left side's row,
/// then the right side's with every entry one higher (the left side is one
/// finished operand to its left), then 0 for the root's own step. Inline:
/// the value search joins every formula it finds this way.
/// A one in every entry of a row code: 0x11...1 for four-bit entries.
constexpr uint64_t kRowEntryOnes = ~uint64_t{0} / ((uint64_t{1} << kRowEntryBits) - 1);

inline uint64_t join_row_codes(uint64_t left_code, uint64_t right_code, int right_count) {
  int right_bits = kRowEntryBits * (right_count - 1);  // below 64 (bit_layouts.h)
  uint64_t right_ones = kRowEntryOnes & ((uint64_t{1} << right_bits) - 1);
  return ((left_code << right_bits) | (right_code + right_ones)) << kRowEntryBits;
}

/// Row codes from lo to hi, both included. A query in windows of the
/// search's order hands each part of a split its share of the range.
struct CodeRange {
  uint64_t lo = 0;
  uint64_t hi = UINT64_MAX;

  bool empty() const { return lo > hi; }
  bool whole() const { return lo == 0 && hi == UINT64_MAX; }
  bool contains(uint64_t code) const { return code >= lo && code <= hi; }
};

/// The codes the two sides of a split may have for the joined code to
/// fall in a range: bounded by the range and by the codes the sides can
/// have at all. They may let through more than that; the joined code
/// decides. Empty when no joined code can fall in the range.
struct CodeShares {
  CodeRange left;
  CodeRange right;
  bool empty() const { return left.empty() || right.empty(); }
};
CodeShares split_codes(CodeRange codes, int left_count, int right_count);

/// The code of the last grouping of n numbers, every number joined to the
/// rest on its right: the largest code.
uint64_t last_row_code(int n);

/// The row back from its code, for n numbers.
std::vector<int> row_of_code(uint64_t code, int n);
