// Sorted distinct doubles as the preimage searches read them: the values,
// where zero stands, and, for tables searched from afar, samples and
// presence bits (presence_bits.h).
#pragma once

#include <cstddef>
#include <cstdint>

/// Values apart in sorted values that are sampled: a search for where a
/// value stands looks among the samples first, which stay in the cache,
/// then among the few entries between two of them.
inline constexpr size_t kSampleStride = 32;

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
