#include "formula/formula_key.h"

#include <stdexcept>

#include "core/bit_layouts.h"
#include "formula/formula.h"

namespace {

// An operator row leaves its top bits clear, so no key has every operator
// bit set.
static_assert(kOperatorRowBits < 8 * sizeof(FormulaKey::operators));
const FormulaKey kFreeSlot = {0, ~uint64_t{0}};

size_t hash_of(const FormulaKey& key) {
  uint64_t h = key.parentheses * 0x9E3779B97F4A7C15ull;
  h ^= (key.operators + (h >> 29)) * 0xBF58476D1CE4E5B9ull;
  return static_cast<size_t>(h ^ (h >> 32));
}

void place(FormulaKeySet* set, const FormulaKey& key) {
  size_t mask = set->slots.size() - 1;
  size_t i = hash_of(key) & mask;
  while (!(set->slots[i] == kFreeSlot)) i = (i + 1) & mask;
  set->slots[i] = key;
}

void grow(FormulaKeySet* set) {
  std::vector<FormulaKey> old_slots = std::move(set->slots);
  set->slots.assign(old_slots.empty() ? 1024 : old_slots.size() * 2, kFreeSlot);
  for (const FormulaKey& key : old_slots) {
    if (!(key == kFreeSlot)) place(set, key);
  }
}

// Counts of parentheses written in unary, each ended by a zero bit: a code
// in which no sequence of counts is a prefix of another. With n numbers and
// at most n - 2 enclosed operands it takes 2n + 2(n - 2) bits, within
// kParenthesisCodeBits for every count the search takes.
static_assert(kParenthesisCodeBits <= 8 * sizeof(FormulaKey::parentheses));
uint64_t unary_counts(const uint8_t* opens, const uint8_t* closes, int n) {
  uint64_t bits = 0;
  int used = 0;
  for (int i = 0; i < n; ++i) {
    bits |= ((uint64_t{1} << opens[i]) - 1) << used;
    used += opens[i] + 1;
    bits |= ((uint64_t{1} << closes[i]) - 1) << used;
    used += closes[i] + 1;
  }
  return bits;
}

}  // namespace

// A text is the numbers of the arrangement, always the same and in the same
// order, with parentheses and operators between them; the parentheses that a
// negative number always carries add nothing, and numbers themselves are
// never enclosed. So the operators and the counts of parentheses before and
// after each number tell texts apart exactly.
FormulaKey formula_key(const FormulaLayout& layout, uint64_t ope_index) {
  Parentheses marks = parentheses(layout, ope_index);
  return {unary_counts(marks.opens, marks.closes, layout.n), ope_index};
}

bool insert_key(FormulaKeySet* set, const FormulaKey& key) {
  if (4 * (set->count + 1) > 3 * set->slots.size()) grow(set);
  size_t mask = set->slots.size() - 1;
  for (size_t i = hash_of(key) & mask; !(set->slots[i] == kFreeSlot); i = (i + 1) & mask) {
    if (set->slots[i] == key) return false;
  }
  place(set, key);
  ++set->count;
  return true;
}
