// Doubles, and floats, as unsigned keys in the order of their values:
// negative ones reversed below the positive ones, -0 directly below +0.
// Sorting keys, or stepping through them, is sorting or stepping through
// the values.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

inline constexpr uint64_t kOrderedSignBit = uint64_t{1} << 63;

inline uint64_t ordered_key(double value) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  return (bits & kOrderedSignBit) ? ~bits : bits | kOrderedSignBit;
}

inline double value_of_key(uint64_t key) {
  return std::bit_cast<double>((key & kOrderedSignBit) ? key & ~kOrderedSignBit : ~key);
}

inline uint32_t ordered_float_key(float value) {
  uint32_t bits = std::bit_cast<uint32_t>(value);
  return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

inline float float_of_key(uint32_t key) {
  return std::bit_cast<float>((key & 0x80000000u) ? key & ~0x80000000u : ~key);
}

/// The nearest float, and beyond the floats an infinity: either way the
/// order of the doubles is kept, so a double range maps onto the float
/// range between its ends' floats.
inline float nearest_float(double value) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (value > kLargest) return std::numeric_limits<float>::infinity();
  if (value < -kLargest) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}
