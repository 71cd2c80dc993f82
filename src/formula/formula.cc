#include "formula/formula.h"

#include "core/integer.h"

namespace {

struct Renderer {
  const Tree& tree;
  const std::vector<std::string>& numbers;
  uint64_t ope_index;
  bool com_flag;

  int n() const { return static_cast<int>(numbers.size()); }

  void render(int index, bool enclosed, std::string* text) const {
    const TreeNode& node = tree.nodes[index];
    if (node.left < 0) {
      *text += numbers[node.lo];
      return;
    }
    if (enclosed) *text += '(';
    Operator op = node_operator(tree, node, ope_index, n());
    render(node.left, encloses_left(op, producer_of(tree, node.left, ope_index, n())), text);
    *text += operator_glyph(op, com_flag);
    render(node.right, encloses_right(op, producer_of(tree, node.right, ope_index, n())), text);
    if (enclosed) *text += ')';
  }
};

}  // namespace

std::string_view operator_glyph(Operator op, bool com_flag) {
  static const std::string_view kGlyphs[4] = {"+", "-", "\xC3\x97", "\xC3\xB7"};
  static const std::string_view kComputerGlyphs[4] = {"+", "-", "*", "/"};
  return com_flag ? kComputerGlyphs[op] : kGlyphs[op];
}

std::vector<std::string> number_texts(const std::vector<int64_t>& par) {
  std::vector<std::string> texts;
  for (int64_t value : par) {
    std::string text = integer_text(value);
    texts.push_back(value < 0 ? "(" + text + ")" : text);
  }
  return texts;
}

// Only two flags describe how an operand was produced: made by + or -, and
// made by ÷. A product has neither, so it is never enclosed.
bool encloses_left(Operator op, int child_op) {
  return (op == kMul || op == kDiv) && addition_or_subtraction(child_op);
}

// The left operand of + and - is never enclosed, nor either operand of +; a
// quotient is enclosed only as the divisor of another division.
bool encloses_right(Operator op, int child_op) {
  if (addition_or_subtraction(child_op)) return op != kAdd;
  return op == kDiv && child_op == kDiv;
}

void append_formula_text(const Tree& tree, const std::vector<std::string>& numbers,
                         uint64_t ope_index, bool com_flag, std::string* text) {
  Renderer{tree, numbers, ope_index, com_flag}.render(tree.root, false, text);
}
