#include "formula.h"

#include "integer.h"

namespace {

// Only two flags describe how an operand was produced: made by + or -, and
// made by ÷. A product has neither, so it is never enclosed.
bool addition_or_subtraction(int op) { return op == kAdd || op == kSub; }

struct Renderer {
  const Tree& tree;
  const std::vector<int64_t>& par;
  uint64_t ope_index;
  bool com_flag;

  int op_of(int index) const {
    const TreeNode& node = tree.nodes[index];
    if (node.left < 0) return kNumber;
    return operator_of_gap(ope_index, tree.nodes[node.right].lo - 1, static_cast<int>(par.size()));
  }

  std::string render(int index) const {
    const TreeNode& node = tree.nodes[index];
    if (node.left < 0) return operand_text(par[node.lo]);
    int op = op_of(index);
    std::string text;
    append(&text, node.left, encloses_left(op, op_of(node.left)));
    text += operator_glyph(op, com_flag);
    append(&text, node.right, encloses_right(op, op_of(node.right)));
    return text;
  }

  void append(std::string* text, int index, bool enclosed) const {
    if (enclosed) *text += '(';
    *text += render(index);
    if (enclosed) *text += ')';
  }
};

}  // namespace

const char* operator_glyph(int op, bool com_flag) {
  static const char* const kGlyphs[4] = {"+", "-", "\xC3\x97", "\xC3\xB7"};
  static const char* const kComputerGlyphs[4] = {"+", "-", "*", "/"};
  return com_flag ? kComputerGlyphs[op] : kGlyphs[op];
}

std::string operand_text(int64_t value) {
  if (value >= 0) return integer_text(value);
  std::string text = "(";
  text += integer_text(value);
  text += ')';
  return text;
}

int operator_of_gap(uint64_t ope_index, int gap, int n) {
  return static_cast<int>((ope_index >> (2 * (n - 2 - gap))) & 3);
}

bool encloses_left(int op, int child_op) {
  return (op == kMul || op == kDiv) && addition_or_subtraction(child_op);
}

// The left operand of + and - is never enclosed, nor either operand of +; a
// quotient is enclosed only as the divisor of another division.
bool encloses_right(int op, int child_op) {
  if (addition_or_subtraction(child_op)) return op != kAdd;
  return op == kDiv && child_op == kDiv;
}

std::string formula_text(const Tree& tree, const std::vector<int64_t>& par, uint64_t ope_index,
                         bool com_flag) {
  return Renderer{tree, par, ope_index, com_flag}.render(tree.root);
}
