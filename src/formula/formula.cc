#include "formula/formula.h"

#include <algorithm>
#include <cstring>

#include "core/integer.h"

std::string_view operator_glyph(Operator op, bool com_flag) {
  // Each is read two bytes at a time: the string literals' ends pad the
  // one-byte glyphs.
  static const std::string_view kGlyphs[4] = {"+", "-", "\xC3\x97", "\xC3\xB7"};
  static const std::string_view kComputerGlyphs[4] = {"+", "-", "*", "/"};
  return com_flag ? kComputerGlyphs[op] : kGlyphs[op];
}

NumberTexts number_texts(const std::vector<int64_t>& par) {
  NumberTexts texts;
  for (size_t i = 0; i < par.size() && i < kMaxNumbers; ++i) {
    std::string text = integer_text(par[i]);
    if (par[i] < 0) text = "(" + text + ")";
    std::copy(text.begin(), text.end(), texts.text[i]);
    texts.size[i] = static_cast<uint8_t>(text.size());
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

namespace {

void add_parts(const Tree& tree, int index, FormulaLayout* layout) {
  const TreeNode& node = tree.nodes[index];
  for (int side : {node.left, node.right}) {
    const TreeNode& part = tree.nodes[side];
    if (part.left < 0) continue;
    layout->parts.push_back(
        {gap_of(tree, part), gap_of(tree, node), side == node.left, part.lo, part.hi});
    add_parts(tree, side, layout);
  }
}

}  // namespace

FormulaLayout formula_layout(const Tree& tree) {
  FormulaLayout layout{{}, leaf_count(tree)};
  add_parts(tree, tree.root, &layout);
  return layout;
}

namespace {

// Bit (left * 16 + parent * 4 + op): whether a part made by op is enclosed
// as the left (or right) operand of parent; looked up once per part of
// every line written.
const uint32_t kEnclosed = [] {
  uint32_t bits = 0;
  for (int parent = 0; parent < 4; ++parent) {
    for (int op = 0; op < 4; ++op) {
      Operator p = static_cast<Operator>(parent);
      bits |= uint32_t{encloses_right(p, op)} << (parent * 4 + op);
      bits |= uint32_t{encloses_left(p, op)} << (16 + parent * 4 + op);
    }
  }
  return bits;
}();

}  // namespace

Parentheses parentheses(const FormulaLayout& layout, uint64_t ope_index) {
  Parentheses marks;
  for (const FormulaLayout::Part& part : layout.parts) {
    int op = operator_of_gap(ope_index, part.gap, layout.n);
    int parent = operator_of_gap(ope_index, part.parent_gap, layout.n);
    uint8_t enclosed = (kEnclosed >> (part.left * 16 + parent * 4 + op)) & 1;
    marks.opens[part.lo] += enclosed;
    marks.closes[part.hi] += enclosed;
  }
  return marks;
}

// Parentheses open before a part's first number and close after its last,
// so the text is the numbers in turn, each with the parentheses that open
// before it and close after it, and the operators between them.
void append_formula_text(const FormulaLayout& layout, const NumberTexts& numbers,
                         uint64_t ope_index, bool com_flag, std::string* text) {
  int n = layout.n;
  Parentheses marks = parentheses(layout, ope_index);
  // Written on the stack, each number and glyph moved whole and the end
  // moved on by its length: a number takes at most its room, an operator
  // two bytes, and the parentheses two bytes a part, fewer than n - 1.
  char line[kMaxNumbers * (NumberTexts::kRoom + 4)];
  char* out = line;
  for (int i = 0; i < n; ++i) {
    out = std::fill_n(out, marks.opens[i], '(');
    std::memcpy(out, numbers.text[i], NumberTexts::kRoom);
    out += numbers.size[i];
    out = std::fill_n(out, marks.closes[i], ')');
    if (i + 1 < n) {
      std::string_view glyph = operator_glyph(operator_of_gap(ope_index, i, n), com_flag);
      std::memcpy(out, glyph.data(), 2);
      out += glyph.size();
    }
  }
  text->append(line, out - line);
}
