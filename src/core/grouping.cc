/*
 * Steps through the groupings of n numbers as evaluation-order rows, turns a row into a tree, and
 * evaluates that tree recursively with guarded arithmetic. A tree depends on the row alone, so one
 * tree serves every operator row and arrangement of n numbers. No state is kept between calls.
 */
#include "core/grouping.h"

#include <algorithm>
#include <array>

#include "core/operator_row.h"

namespace {

DoubleResult node_value(const Tree& tree, int index, uint64_t ope_index,
                        const std::vector<double>& par) {
  const TreeNode& node = tree.nodes[index];
  if (node.left < 0) return {par[node.lo], true};
  DoubleResult left = node_value(tree, node.left, ope_index, par);
  if (!left.ok) return left;
  DoubleResult right = node_value(tree, node.right, ope_index, par);
  if (!right.ok) return right;
  int n = static_cast<int>(par.size());
  return apply_operator(node_operator(tree, node, ope_index, n), left.num, right.num);
}

}  // namespace

std::vector<int> first_grouping_row(int n) { return std::vector<int>(n - 1, 0); }

bool next_grouping_row(std::vector<int>* row, int n) {
  std::vector<int>& e = *row;
  // The last entry is always 0, so the search for a digit to raise starts
  // one before it.
  for (int c = n - 3; c >= 0; --c) {
    if (e[c] < n - 2 - c) {
      ++e[c];
      // The smallest tail the row rule allows: for n = 4, raising the first entry of 1 1 0 gives 2
      // 1 0, the last row.
      for (int k = c + 1; k < n - 1; ++k) e[k] = std::max(0, e[k - 1] - 1);
      return true;
    }
  }
  return false;
}

Tree tree_of_row(const std::vector<int>& row, int n) {
  Tree tree;
  std::vector<int> live;
  for (int i = 0; i < n; ++i) {
    tree.nodes.push_back({-1, -1, i, i});
    live.push_back(i);
  }
  // Entries index the operands still live, not the numbers: for n = 3, row 1 0 joins positions 1
  // and 2, then 0 with their result.
  for (int point : row) {
    int left = live[point];
    int right = live[point + 1];
    tree.nodes.push_back({left, right, tree.nodes[left].lo, tree.nodes[right].hi});
    live[point] = static_cast<int>(tree.nodes.size()) - 1;
    live.erase(live.begin() + point + 1);
  }
  tree.root = live[0];
  return tree;
}

DoubleResult tree_value(const Tree& tree, uint64_t ope_index, const std::vector<double>& par) {
  return node_value(tree, tree.root, ope_index, par);
}

IntResult order_row_count(int64_t par_count) { return kai(par_count - 1); }

IntResult operator_row_count(int64_t par_count) { return pow_int(4, par_count - 1); }

double grouping_count(int n) {
  double groupings = 1;
  // Multiplying before dividing keeps each quotient whole: 1, 2, 5 for n = 4.
  for (int k = 0; k < n - 1; ++k) groupings = groupings * 2 * (2 * k + 1) / (k + 2);
  return groupings;
}
