// Values of the subtrees of a grouping for every choice of their operators.
//
// A subtree over positions lo..hi uses the gaps lo..hi-1; its values form a
// table indexed by the base-4 number of those gaps' operator codes, so a
// parent's index is (left index * 4 + operator) * 4^(right gaps) + right
// index. A value whose guarded operation failed, or that was built from a
// failed value, is NaN.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "grouping.h"

struct CachedTable {
  std::unique_ptr<double[]> values;  ///< left uninitialised until computed
  uint64_t size;
  uint64_t last_used;  ///< the grouping that last asked for it
};

/// Sizes in table entries, budget in bytes.
struct TableLimits {
  /// Tables up to this size are computed whole and kept; larger ones are
  /// computed in pieces, as far as they are asked for.
  uint64_t materialize_max = uint64_t{1} << 20;
  /// Small tables are few (those of up to six numbers) and always kept;
  /// larger ones share the budget. Measured, a budget of a few times the
  /// largest table the search keeps whole does best: tables kept longer
  /// serve seldom, and memory beyond the processor's caches costs more
  /// than computing them again.
  uint64_t small_table_max = uint64_t{1} << 10;
  uint64_t large_table_budget = uint64_t{2} << 20;
  /// The root is searched this many operator rows at a time, so that an
  /// answer is printed soon after it is reached and memory stays small.
  uint64_t root_piece = uint64_t{1} << 16;
};

struct SubtreeValues {
  TableLimits limits;
  std::vector<double> par;  ///< values of the arrangement being searched
  const Tree* tree = nullptr;

  // Tables are kept by first position, last position and shape, across
  // groupings and across arrangements that leave their numbers alone:
  // consecutive groupings share the subtrees built by their first steps.
  // Large tables that have not served for a while make way for new ones.
  std::map<std::pair<int, int>, int> shape_ids;
  std::unordered_map<uint64_t, CachedTable> tables;
  std::map<uint64_t, std::vector<std::unique_ptr<double[]>>> spare_tables;  ///< by size
  uint64_t large_table_bytes = 0;  ///< held by large tables and spares
  uint64_t grouping_count = 0;

  // Per node of the current tree.
  const std::vector<int>* shapes = nullptr;  ///< -1: too large to hold whole
  std::vector<const double*> found;          ///< the node's table once looked up
};

/// Starts an arrangement; keeps the tables over positions it leaves alone.
void set_arrangement(SubtreeValues* values, const std::vector<double>& par);

/// The shape of each node of a tree, as set_tree wants them; the same for
/// every arrangement.
std::vector<int> tree_shapes(SubtreeValues* values, const Tree& tree);

/// Starts a grouping of the current arrangement; tree and shapes must stay
/// while it lasts.
void set_tree(SubtreeValues* values, const Tree* tree, const std::vector<int>* shapes);

/// Number of entries of a node's table: 4 to the power of its gaps.
uint64_t table_size(const TreeNode& node);

/// The whole table of a node, or nullptr when it is too large to hold.
const double* whole_values(SubtreeValues* values, int index);

/// The values of the root for operator rows start .. start+count-1, written
/// to out. They are exact only where they equal a value that no guard can
/// refuse (see the comment in the source); elsewhere they may hold an
/// unguarded result that counts only as "not that value".
void root_values(SubtreeValues* values, uint64_t start, uint64_t count, double* out);
