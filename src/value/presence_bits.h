// Presence bits: a bit per hashed nearest float of each of a table's
// values, so that a search that surely finds nothing is told so by a bit
// or two, without a look at the values.
#pragma once

#include <cstddef>
#include <cstdint>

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
