// Writing a formula: the text of a grouping under one operator row, with
// parentheses exactly where the enclosing rules put them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/bit_layouts.h"
#include "core/grouping.h"
#include "core/operator_row.h"

/// The glyph of an operator code: + - × ÷, or + - * / with com_flag.
std::string_view operator_glyph(Operator op, bool com_flag);

/// The numbers as they stand in a formula, negative ones in parentheses,
/// each in room of one size, so that writing one is a single move.
struct NumberTexts {
  static constexpr size_t kRoom = 24;  ///< "(-9223372036854775808)" takes 22
  char text[kMaxNumbers][kRoom] = {};
  uint8_t size[kMaxNumbers] = {};
};

NumberTexts number_texts(const std::vector<int64_t>& par);

/// Whether an operand produced by child_op (or kNumber) is enclosed in
/// parentheses as the left, or the right, operand of op.
bool encloses_left(Operator op, int child_op);
bool encloses_right(Operator op, int child_op);

/// Where a grouping's formulas may have parentheses, worked out once for
/// the grouping: each inner node below the root may be enclosed, by its own
/// operator and its parent's, around the numbers lo..hi.
struct FormulaLayout {
  struct Part {
    int gap;         ///< the part's own operator
    int parent_gap;  ///< the operator the part is an operand of
    bool left;       ///< the left operand, or the right
    int lo;
    int hi;
  };
  std::vector<Part> parts;
  int n;
};

FormulaLayout formula_layout(const Tree& tree);

/// The parentheses of a formula: how many open before each number and
/// close after it.
struct Parentheses {
  uint8_t opens[kMaxNumbers] = {};
  uint8_t closes[kMaxNumbers] = {};
};

Parentheses parentheses(const FormulaLayout& layout, uint64_t ope_index);

/// Appends the text of the grouping's formula for the numbers written as
/// numbers, under operator row ope_index.
void append_formula_text(const FormulaLayout& layout, const NumberTexts& numbers,
                         uint64_t ope_index, bool com_flag, std::string* text);
