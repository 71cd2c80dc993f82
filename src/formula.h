// Writing a formula: the text of a grouping under one operator row, with
// parentheses exactly where the enclosing rules put them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grouping.h"

/// The glyph of an operator code: + - × ÷, or + - * / with com_flag.
const char* operator_glyph(int op, bool com_flag);

/// A number as it stands in a formula: negative ones in parentheses.
std::string operand_text(int64_t value);

/// The operator of gap g in a row of n - 1 operators, gap 0 most significant.
int operator_of_gap(uint64_t ope_index, int gap, int n);

/// Most numbers a formula can hold.
constexpr int kMaxNumbers = 16;

/// Tells formula texts of one arrangement apart without writing them: two
/// formulas get the same key exactly when they get the same text.
struct FormulaKey {
  uint64_t words[3];
  bool operator==(const FormulaKey&) const = default;
};

struct FormulaKeyHash {
  size_t operator()(const FormulaKey& key) const {
    uint64_t h = key.words[0] * 0x9E3779B97F4A7C15ull;
    h ^= (key.words[1] + (h >> 29)) * 0xBF58476D1CE4E5B9ull;
    h ^= (key.words[2] + (h >> 31)) * 0x94D049BB133111EBull;
    return static_cast<size_t>(h ^ (h >> 32));
  }
};

FormulaKey formula_key(const Tree& tree, uint64_t ope_index, int n);

/// The text of the tree's formula for the numbers par under operator row
/// ope_index.
std::string formula_text(const Tree& tree, const std::vector<int64_t>& par, uint64_t ope_index,
                         bool com_flag);
