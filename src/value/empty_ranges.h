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
#include <new>
#include <utility>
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
    if (!slots_.empty()) put({part, bits(range.lo), bits(range.hi)});
  }

 private:
  // Up to 2^18 slots of 24 bytes (6 MiB a thread): a repeat may come
  // long after the first question, but in a query over eleven numbers
  // 2^20 slots saved no more time, and 2^16 ran a tenth longer.
  static constexpr size_t kFirstSlots = size_t{1} << 10;
  static constexpr size_t kMostSlots = size_t{1} << 18;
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
    return static_cast<size_t>(mixed(mixed(lo + part * 0x9E3779B97F4A7C15ull) ^ hi) &
                               (slots_.size() - 1));
  }
  // The bits of simple values sit high: the finaliser of MurmurHash3 folds
  // them down into every bit.
  static uint64_t mixed(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
  }
  void put(const Slot& slot) { slots_[slot_of(slot.part, slot.lo, slot.hi)] = slot; }

  // Twice the slots, with what they held; as they are where memory runs
  // short, since the cache only saves work.
  void grow() {
    std::vector<Slot> more;
    try {
      more.assign(slots_.empty() ? kFirstSlots : 2 * slots_.size(), Slot{});
    } catch (const std::bad_alloc&) {
      return;
    }
    std::swap(slots_, more);
    for (const Slot& slot : more) {
      if (slot.part != kNoPart) put(slot);
    }
  }

  std::vector<Slot> slots_;
  size_t notes_ = 0;
};
