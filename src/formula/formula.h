// Writing a formula: the text of a grouping under one operator row, with
// parentheses exactly where the enclosing rules put them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/grouping.h"
#include "core/operator_row.h"

/// The glyph of an operator code: + - × ÷, or + - * / with com_flag.
std::string_view operator_glyph(Operator op, bool com_flag);

/// The numbers as they stand in a formula: negative ones in parentheses.
std::vector<std::string> number_texts(const std::vector<int64_t>& par);

/// Whether an operand produced by child_op (or kNumber) is enclosed in
/// parentheses as the left, or the right, operand of op.
bool encloses_left(Operator op, int child_op);
bool encloses_right(Operator op, int child_op);

/// Appends the text of the tree's formula for the numbers written as
/// numbers, under operator row ope_index.
void append_formula_text(const Tree& tree, const std::vector<std::string>& numbers,
                         uint64_t ope_index, bool com_flag, std::string* text);
