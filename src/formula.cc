#include "formula.h"

#include "integer.h"

namespace {

enum Operator { kAdd = 0, kSub = 1, kMul = 2, kDiv = 3 };

struct Operand {
  std::string text;
  bool addition_or_subtraction;
  bool division;
};

void enclose(Operand* operand) { operand->text = "(" + operand->text + ")"; }

// Only the two flags exist, so a product is never enclosed, and a quotient
// only as the divisor of another division.
Operand combine(Operand l, Operand r, int op, bool com_flag) {
  if (op == kSub && r.addition_or_subtraction) enclose(&r);
  if (op == kMul || op == kDiv) {
    if (l.addition_or_subtraction) enclose(&l);
    if (r.addition_or_subtraction) enclose(&r);
  }
  if (op == kDiv && r.division) enclose(&r);
  return {l.text + operator_glyph(op, com_flag) + r.text, op == kAdd || op == kSub, op == kDiv};
}

struct Renderer {
  const Tree& tree;
  const std::vector<int64_t>& par;
  uint64_t ope_index;
  bool com_flag;

  Operand render(int index) const {
    const TreeNode& node = tree.nodes[index];
    if (node.left < 0) return {operand_text(par[node.lo]), false, false};
    int gap = tree.nodes[node.right].lo - 1;
    int op = operator_of_gap(ope_index, gap, static_cast<int>(par.size()));
    return combine(render(node.left), render(node.right), op, com_flag);
  }
};

}  // namespace

const char* operator_glyph(int op, bool com_flag) {
  static const char* const kGlyphs[4] = {"+", "-", "\xC3\x97", "\xC3\xB7"};
  static const char* const kComputerGlyphs[4] = {"+", "-", "*", "/"};
  return com_flag ? kComputerGlyphs[op] : kGlyphs[op];
}

std::string operand_text(int64_t value) {
  std::string text = integer_text(value);
  return value < 0 ? "(" + text + ")" : text;
}

int operator_of_gap(uint64_t ope_index, int gap, int n) {
  return static_cast<int>((ope_index >> (2 * (n - 2 - gap))) & 3);
}

std::string formula_text(const Tree& tree, const std::vector<int64_t>& par, uint64_t ope_index,
                         bool com_flag) {
  return Renderer{tree, par, ope_index, com_flag}.render(tree.root).text;
}
