#include "formula.h"

#include "integer.h"

namespace {

enum Operator { kAdd = 0, kSub = 1, kMul = 2, kDiv = 3 };

// How an operand was produced; a number has neither flag.
struct Flags {
  bool addition_or_subtraction;
  bool division;
};

Flags flags_of(int op) { return {op == kAdd || op == kSub, op == kDiv}; }

// Only the two flags exist, so a product is never enclosed, and a quotient
// only as the divisor of another division.
bool encloses_left(int op, Flags l) { return (op == kMul || op == kDiv) && l.addition_or_subtraction; }

bool encloses_right(int op, Flags r) {
  if (r.addition_or_subtraction) return op != kAdd;
  return op == kDiv && r.division;
}

struct Operand {
  std::string text;
  Flags flags;
};

void enclose(Operand* operand) { operand->text = "(" + operand->text + ")"; }

Operand combine(Operand l, Operand r, int op, bool com_flag) {
  if (encloses_left(op, l.flags)) enclose(&l);
  if (encloses_right(op, r.flags)) enclose(&r);
  return {l.text + operator_glyph(op, com_flag) + r.text, flags_of(op)};
}

struct Renderer {
  const Tree& tree;
  const std::vector<int64_t>& par;
  uint64_t ope_index;
  bool com_flag;

  Operand render(int index) const {
    const TreeNode& node = tree.nodes[index];
    if (node.left < 0) return {operand_text(par[node.lo]), {false, false}};
    int gap = tree.nodes[node.right].lo - 1;
    int op = operator_of_gap(ope_index, gap, static_cast<int>(par.size()));
    return combine(render(node.left), render(node.right), op, com_flag);
  }
};

// Counts the parentheses that open before and close after each number.
struct Bracketer {
  const Tree& tree;
  uint64_t ope_index;
  int n;
  uint8_t opens[kMaxNumbers] = {};
  uint8_t closes[kMaxNumbers] = {};

  void visit(int index, bool enclosed) {
    const TreeNode& node = tree.nodes[index];
    if (node.left < 0) return;
    if (enclosed) {
      ++opens[node.lo];
      ++closes[node.hi];
    }
    int op = operator_of_gap(ope_index, tree.nodes[node.right].lo - 1, n);
    visit(node.left, encloses_left(op, flags_of_node(node.left)));
    visit(node.right, encloses_right(op, flags_of_node(node.right)));
  }

  Flags flags_of_node(int index) const {
    const TreeNode& node = tree.nodes[index];
    if (node.left < 0) return {false, false};
    return flags_of(operator_of_gap(ope_index, tree.nodes[node.right].lo - 1, n));
  }
};

struct BitPacker {
  FormulaKey key{};
  int used = 0;

  void put(uint64_t value, int bits) {
    for (int b = 0; b < bits; ++b, ++used) {
      if ((value >> b) & 1) key.words[used / 64] |= uint64_t{1} << (used % 64);
    }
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

// The text of a formula is the numbers of the arrangement, always the same
// and in the same order, with parentheses and operators between them; the
// parentheses that a negative number always carries add nothing. So the
// operators and the counts of parentheses before and after each number tell
// texts apart exactly. No count exceeds the number of inner nodes, below 16.
FormulaKey formula_key(const Tree& tree, uint64_t ope_index, int n) {
  Bracketer bracketer{tree, ope_index, n};
  bracketer.visit(tree.root, false);
  BitPacker packer;
  for (int i = 0; i < n; ++i) {
    packer.put(bracketer.opens[i], 4);
    packer.put(bracketer.closes[i], 4);
    if (i + 1 < n) packer.put(operator_of_gap(ope_index, i, n), 2);
  }
  return packer.key;
}
