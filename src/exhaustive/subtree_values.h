// Values of the subtrees of a grouping for every choice of their operators.
//
// A subtree over positions lo..hi has a table of 4^(hi-lo) values, indexed
// by its operator row (operator_row.h). A value whose guarded operation
// failed, or that was built from a failed value, is NaN. So is, where the
// search leaves out sure repeats, every formula that surely repeats an
// earlier one wherever it stands (see subtree_values.cc).
#pragma once

#include <cstdint>
#include <vector>

#include "core/grouping.h"
#include "exhaustive/subtree_cache.h"
#include "exhaustive/subtree_limits.h"

/// Number of entries of a node's table.
uint64_t table_size(const TreeNode& node);

/// What names each node's table among those kept: its position and shape.
/// 0 for numbers and for nodes whose tables are too large to hold whole.
std::vector<uint64_t> subtree_keys(const Tree& tree, const SubtreeLimits& limits);

class SubtreeValues {
 public:
  explicit SubtreeValues(const SubtreeLimits& limits);

  const SubtreeLimits& limits() const { return limits_; }

  /// Starts an arrangement; tables over positions it leaves alone stay.
  void set_arrangement(const std::vector<double>& par, bool leave_out_repeats = false);

  /// Starts a grouping of the current arrangement; tree and its table keys
  /// must stay while it lasts.
  void set_tree(const Tree* tree, const std::vector<uint64_t>* keys);

  /// The whole table of a node, guarded, or nullptr when it is too large to
  /// hold. Valid until the next set_tree or set_arrangement.
  const double* whole_values(int index);

  /// The values of the root for operator rows start .. start+count-1,
  /// written to out without the guards on the root's own step. They are
  /// exact only where they equal a value that no guard can refuse (see
  /// subtree_values.cc); elsewhere they may hold an unguarded result that
  /// counts only as "not that value".
  void unguarded_root_values(uint64_t start, uint64_t count, double* out);

 private:
  struct Range {
    uint64_t start;
    uint64_t count;
  };
  const TreeNode& node(int index) const { return tree_->nodes[index]; }
  const double* whole_table(int index);
  const double* node_values(int index, Range range, std::vector<double>* scratch);
  void guarded_range(int index, Range range, double* out);
  template <bool kGuarded>
  void compute_range(int index, Range range, double* out);
  void fail_sure_repeats(int index, double* table);

  SubtreeLimits limits_;
  // Tables are kept by first position, last position and shape, across
  // groupings and across arrangements that leave their numbers alone:
  // consecutive groupings share the subtrees built by their first steps.
  SubtreeCache cache_;
  std::vector<double> par_;  ///< values of the arrangement being searched
  bool leave_out_repeats_ = false;
  const Tree* tree_ = nullptr;
  // Per node of the current tree.
  const std::vector<uint64_t>* keys_ = nullptr;
  std::vector<const double*> found_;  ///< the node's table once looked up
};
