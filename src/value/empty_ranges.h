// The ranges in which a query found no value of a part larger than the
// tables, kept so that the same question asked again is turned away at
// once. Below the root such questions come again and again: taking a and
// then b away from a value asks of the part left what taking b and then a
// asks. A cache that grows with what it holds up to a bound, each slot
// holding the last range put there, so it may forget but never answers
// wrongly.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "value/value_range.h"

class EmptyRanges {
 public:
  /// Whether the part was found to have no value in exactly this range.
  bool known(uint64_t part, ValueRange range) const {
    if (slots_.empty()) return false;
    const Slot& slot = slots_[slot_of(part, range)];
    return slot.part == part && slot.lo == bits(range.lo) && slot.hi == bits(range.hi);
  }

  /// The part has no value in the range.
  void note(uint64_t part, ValueRange range) {
    if (++notes_ > slots_.size() / 2 && slots_.size() < kMostSlots) grow();
    put({part, bits(range.lo), bits(range.hi)});
  }

 private:
  // Up to 2^20 slots of 24 bytes: a query over eleven numbers asks about
  // a million questions that have no answer, and a repeat may come long
  // after the first.
  static constexpr size_t kFirstSlots = size_t{1} << 10;
  static constexpr size_t kMostSlots = size_t{1} << 20;
  static constexpr uint64_t kNoPart = UINT64_MAX;

  struct Slot {
    uint64_t part = kNoPart;
    uint64_t lo = 0;
    uint64_t hi = 0;
  };

  // The bounds' bits, so that -0 and +0 are told apart like any two
  // doubles.
  static uint64_t bits(double value) { return std::bit_cast<uint64_t>(value); }

  size_t slot_of(uint64_t part, ValueRange range) const {
    return slot_of(part, bits(range.lo), bits(range.hi));
  }
  size_t slot_of(uint64_t part, uint64_t lo, uint64_t hi) const {
    // The bits of simple values sit high, so the mix ends by folding the
    // high bits down (the finaliser of MurmurHash3).
    uint64_t h = part * 0x9E3779B97F4A7C15ull ^ lo ^ std::rotl(hi, 31);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<size_t>(h & (slots_.size() - 1));
  }
  void put(const Slot& slot) { slots_[slot_of(slot.part, slot.lo, slot.hi)] = slot; }

  // Twice the slots, with what they held.
  void grow() {
    std::vector<Slot> held = std::move(slots_);
    slots_.assign(held.empty() ? kFirstSlots : 2 * held.size(), Slot{});
    for (const Slot& slot : held) {
      if (slot.part != kNoPart) put(slot);
    }
  }

  std::vector<Slot> slots_;
  size_t notes_ = 0;
};
