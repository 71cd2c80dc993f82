#include "formula/formula.h"

#include "core/integer.h"

namespace {

struct Renderer {
  const Tree& tree;
  const std::vector<std::string>& numbers;
  uint64_t ope_index;
  bool com_flag;

  Operator operator_of(const TreeNode& node) const {
    return operator_of_gap(ope_index, gap_of(tree, node), static_cast<int>(numbers.size()));
  }

  int op_of(int index) const {
    const TreeNode& node = tree.nodes[index];
    return node.left < 0 ? kNumber : operator_of(node);
  }

  void render(int index, bool enclosed, std::string* text) const {
    const TreeNode& node = tree.nodes[index];
    if (node.left < 0) {
      *text += numbers[node.lo];
      return;
    }
    if (enclosed) *text += '(';
    Operator op = operator_of(node);
    render(node.left, encloses_left(op, op_of(node.left)), text);
    *text += operator_glyph(op, com_flag);
    render(node.right, encloses_right(op, op_of(node.right)), text);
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

std::string formula_text(const Tree& tree, const std::vector<std::string>& numbers,
                         uint64_t ope_index, bool com_flag) {
  std::string text;
  append_formula_text(tree, numbers, ope_index, com_flag, &text);
  return text;
}

void append_formula_text(const Tree& tree, const std::vector<std::string>& numbers,
                         uint64_t ope_index, bool com_flag, std::string* text) {
  Renderer{tree, numbers, ope_index, com_flag}.render(tree.root, false, text);
}
