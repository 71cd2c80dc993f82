#include "formula_helpers.h"

#include "formula/formula.h"

namespace {

// A node's entry is the count of finished operands to its left when it is
// combined: the number of times the way down to it turns right.
void append_row(const Tree& tree, int index, int offset, std::vector<int>* row) {
  const TreeNode& node = tree.nodes[index];
  if (node.left < 0) return;
  append_row(tree, node.left, offset, row);
  append_row(tree, node.right, offset + 1, row);
  row->push_back(offset);
}

}  // namespace

std::string formula_text(const Tree& tree, const NumberTexts& numbers, uint64_t ope_index,
                         bool com_flag) {
  std::string text;
  append_formula_text(formula_layout(tree), numbers, ope_index, com_flag, &text);
  return text;
}

std::vector<int> first_order_row(const Tree& tree) {
  std::vector<int> row;
  append_row(tree, tree.root, 0, &row);
  return row;
}
