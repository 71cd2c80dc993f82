// Helpers the tests share about formulas and groupings: whole formula
// texts, and the first evaluation-order row back from a tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/grouping.h"
#include "formula/formula.h"

/// The text of the tree's formula for the numbers written as numbers, under
/// operator row ope_index.
std::string formula_text(const Tree& tree, const NumberTexts& numbers, uint64_t ope_index,
                         bool com_flag);

/// The first evaluation-order row that builds the tree: the combining
/// steps, the leftmost pair of finished operands first.
std::vector<int> first_order_row(const Tree& tree);
