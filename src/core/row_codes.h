// Row codes: a grouping's first evaluation-order row packed kRowEntryBits
// an entry (bit_layouts.h), the first entry most significant, so that
// codes compare as the rows do; and the ranges of them that the windows of
// the value search hand down a split.
#pragma once

#include <cstdint>
#include <vector>

#include "core/bit_layouts.h"

/// A grouping's first row as its code.
uint64_t row_code(const std::vector<int>& row);

/// A one in every entry of a row code: 0x11...1 for four-bit entries.
constexpr uint64_t kRowEntryOnes = ~uint64_t{0} / ((uint64_t{1} << kRowEntryBits) - 1);

/// The row code of a grouping whose root joins a left side to a right side
/// of right_count numbers, from the sides' own codes: the left side's row,
/// then the right side's with every entry one higher (the left side is one
/// finished operand to its left), then 0 for the root's own step. Inline:
/// the value search joins every formula it finds this way.
inline uint64_t join_row_codes(uint64_t left_code, uint64_t right_code, int right_count) {
  int right_bits = kRowEntryBits * (right_count - 1);  // below 64 (bit_layouts.h)
  uint64_t right_ones = kRowEntryOnes & ((uint64_t{1} << right_bits) - 1);
  return ((left_code << right_bits) | (right_code + right_ones)) << kRowEntryBits;
}

/// Row codes from lo to hi, both included. A query in windows of the
/// search's order hands each side of a split its own part of the range.
struct CodeRange {
  uint64_t lo = 0;
  uint64_t hi = UINT64_MAX;

  bool empty() const { return lo > hi; }
  bool whole() const { return lo == 0 && hi == UINT64_MAX; }
  bool contains(uint64_t code) const { return code >= lo && code <= hi; }
};

/// The least range that holds both; an empty one adds nothing.
inline CodeRange hull(CodeRange a, CodeRange b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {a.lo < b.lo ? a.lo : b.lo, a.hi > b.hi ? a.hi : b.hi};
}

/// The codes the two sides of a split may have for the joined code to
/// fall in a range: bounded by the range and by the codes the sides can
/// have at all. They may let through more than that; the joined code
/// decides. Empty when no joined code can fall in the range.
struct SideCodes {
  CodeRange left;
  CodeRange right;
  bool empty() const { return left.empty() || right.empty(); }
};
SideCodes split_codes(CodeRange codes, int left_count, int right_count);

/// The code of the last grouping of n numbers, every number joined to the
/// rest on its right: the largest code.
uint64_t last_row_code(int n);

/// The row back from its code, for n numbers.
std::vector<int> row_of_code(uint64_t code, int n);
