// Presence bits: a bit per hashed nearest float of each of a table's
// values, so that a search that surely finds nothing is told so by a bit
// or two, without a look at the values.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ordered_key.h"

/// Bits of presence per sampled value, at least: their count is rounded up
/// to a power of two, so 8 to 16 a value. At most one bit in eight is set:
/// the bit of a float that no value is nearest to is clear seven times in
/// eight or more.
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

/// Presence bits standing alone, for the values of a part that has no
/// table: a query over it whose range surely holds none of them ends at
/// once.
struct PresenceBits {
  std::vector<uint64_t> words;
  int shift = 64;

  /// Room for about `values` values at bits_per_value bits each, at
  /// least, the count rounded up to a power of two; none for none.
  static PresenceBits with_room(uint64_t values, size_t bits_per_value) {
    PresenceBits bits;
    if (values == 0) return bits;
    int bits_log = std::max(6, static_cast<int>(std::bit_width(values * bits_per_value - 1)));
    bits.shift = 64 - bits_log;
    bits.words.assign((size_t{1} << bits_log) / 64, 0);
    return bits;
  }
  /// A zero is added as +0, as the tables hold it.
  void add(double value) {
    set_presence(words.data(), presence_bit(key_of(value), shift));
  }
  /// Whether a value may lie in [lo, hi]: no, only where the bit of no
  /// float between the bounds' nearest floats is set (rounding to the
  /// nearest float keeps the doubles' order). With no bits, yes.
  bool may_hold(double lo, double hi) const {
    if (words.empty()) return true;
    // Past a few floats the bits cost more than they save.
    const uint32_t kMostFloats = 4;
    uint32_t first = key_of(lo);
    uint32_t last = key_of(hi);
    if (last - first >= kMostFloats) return true;
    for (uint32_t key = first;; ++key) {
      if (presence_set(words.data(), presence_bit(key, shift))) return true;
      if (key == last) return false;
    }
  }
  size_t bytes() const { return words.capacity() * sizeof(uint64_t); }

 private:
  // -0 is +0, which equals it.
  static uint32_t key_of(double value) {
    return ordered_float_key(nearest_float(value == 0 ? 0.0 : value));
  }
};
