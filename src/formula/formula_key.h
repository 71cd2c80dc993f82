// Telling formula texts of one arrangement apart without writing them, and
// the set of those already printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formula/formula.h"

/// Two formulas of one arrangement get the same key exactly when they get
/// the same text.
struct FormulaKey {
  uint64_t parentheses;  ///< per number, in unary: those opened before, those closed after
  uint64_t operators;    ///< the operator row itself
  bool operator==(const FormulaKey&) const = default;
};

FormulaKey formula_key(const FormulaLayout& layout, uint64_t ope_index);

/// An open-addressing set of keys.
struct FormulaKeySet {
  std::vector<FormulaKey> slots;  ///< free ones hold kFreeSlot
  size_t count = 0;
};

/// Adds key; false when it was present already.
bool insert_key(FormulaKeySet* set, const FormulaKey& key);
