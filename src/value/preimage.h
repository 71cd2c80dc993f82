// Preimages of a value interval under one step with a fixed operand: the
// doubles y for which x op y (or y op x) lands in [lo, hi], found exactly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/operator_row.h"
#include "core/plain_step.h"

/// A closed interval of doubles; lo <= hi.
struct ValueRange {
  double lo;
  double hi;
};

/// At most two ranges: a divisor's negative and positive sides.
struct Preimage {
  ValueRange ranges[2];
  int count = 0;
};

/// The finite doubles y, nonzero for a divisor, for which the plain IEEE
/// step lands in [lo, hi]: x op y when side is Varying::kRight, y op x
/// when it is Varying::kLeft. The guards are not applied here.
Preimage preimage(Operator op, Varying side, double x, double lo, double hi);

/// Values apart in sorted values that are sampled: a search for where a
/// value stands looks among the samples first, which stay in the cache,
/// then among the few entries between two of them.
inline constexpr size_t kSampleStride = 32;

/// Bits of presence per sampled value: a search that surely finds nothing
/// is told so by a bit or two, without a look at the values. At most one
/// bit in this many is set: the bit of a float that no value is nearest
/// to is clear seven times in eight.
inline constexpr size_t kPresenceBitsPerValue = 8;

/// Which bit of presence bits, 2^(64 - shift) of them, stands for the
/// floats with the ordered key (ordered_key.h): hashed, since the values
/// crowd some ranges of floats.
inline size_t presence_bit(uint32_t float_key, int shift) {
  return static_cast<size_t>((float_key * uint64_t{0x9e3779b97f4a7c15}) >> shift);
}

/// Presence bits are 64 to a word, the lowest first.
inline bool presence_set(const uint64_t* words, size_t bit) {
  return (words[bit / 64] >> (bit % 64)) & 1;
}
inline void set_presence(uint64_t* words, size_t bit) {
  words[bit / 64] |= uint64_t{1} << (bit % 64);
}

/// Sorted distinct doubles, with where the zero entry stands: a divisor
/// runs over the negative ones and the positive ones apart.
struct SortedValues {
  const double* values;
  size_t size;
  size_t zeros_begin;  ///< the first entry not below zero
  size_t zeros_end;    ///< the first entry above zero
  /// Entries 0, kSampleStride, 2 kSampleStride... of values, or none.
  const double* samples = nullptr;
  /// Where samples are, the presence bits of the values' nearest floats
  /// (presence_bit, presence_set): a float whose bit is clear is the
  /// nearest of no value.
  const uint64_t* presence = nullptr;
  int presence_shift = 64;
};

/// Index ranges [first, last) of sorted values.
struct IndexRanges {
  size_t first[2];
  size_t last[2];
  int count = 0;
};

/// Where the last search among the same values ended, per side of zero:
/// the next one starts there. Searches for x in ascending order find their
/// ranges near each other. The first starts where the values' order puts
/// the value that algebra guesses.
struct SearchHints {
  static constexpr size_t kNone = SIZE_MAX;
  size_t at[2] = {kNone, kNone};
};

/// The entries y of values for which the plain IEEE step lands in
/// [lo, hi], as preimage() would give them.
IndexRanges preimage_among(const SortedValues& values, Operator op, Varying side, double x,
                           double lo, double hi, SearchHints* hints);

/// Runs [first, last) of entries of sorted values, ascending and apart:
/// one at most for the negative values, the zero and the positive ones.
struct EntryRuns {
  size_t first[3];
  size_t last[3];
  int count = 0;
};

/// The entries x of fixed values whose step with some entry of others may
/// land in [lo, hi]: a cheap bound, found by bisection, on the entries
/// for which preimage_among(others, op, side, x, lo, hi) is not empty.
/// Every entry left out has an empty preimage.
EntryRuns reaching_entries(const SortedValues& fixed, const SortedValues& others, Operator op,
                           Varying side, double lo, double hi);
