// Doubles as unsigned keys in the order of their values: negative ones
// reversed below the positive ones, -0 directly below +0. Sorting keys, or
// stepping through them, is sorting or stepping through the doubles.
#pragma once

#include <bit>
#include <cstdint>

inline constexpr uint64_t kOrderedSignBit = uint64_t{1} << 63;

inline uint64_t ordered_key(double value) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  return (bits & kOrderedSignBit) ? ~bits : bits | kOrderedSignBit;
}

inline double value_of_key(uint64_t key) {
  return std::bit_cast<double>((key & kOrderedSignBit) ? key & ~kOrderedSignBit : ~key);
}
