// The formulas of the entries of small parts' tables, kept for each kind
// of placement as a query first expands them in full: the expansions of
// larger parts reach the same few small parts again and again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "value/part_formula.h"
#include "value/value_table.h"

class KeptFormulas {
 public:
  /// Parts of up to this many numbers have their entries' formulas kept.
  static constexpr int kKeptCount = 5;

  /// Where one entry's formulas are kept, or would be.
  struct Slot {
    uint32_t first = 0;
    uint32_t count = kNotKept;
    bool kept() const { return count != kNotKept; }
  };

  /// The entry's slot; nullptr where its table's formulas are not kept at
  /// all (a table too large, or no room left for its slots).
  Slot* slot(const ValueTable& table, uint32_t entry, std::optional<Placement> at);

  /// The formulas kept in a slot.
  std::span<const PartFormula> formulas(const Slot& slot) const {
    return {formulas_.data() + slot.first, slot.count};
  }

  bool has_room() const { return bytes_ < kKeptBytes; }

  /// Keeps an entry's formulas, expanded in full, in its slot while they
  /// fit; once they do not, nothing more is kept.
  void keep(Slot* slot, const std::vector<PartFormula>& built);

 private:
  // Within bounds, since the sub-multisets of five numbers hold every
  // order's formulas.
  static constexpr size_t kKeptEntries = size_t{1} << 16;
  static constexpr size_t kKeptBytes = size_t{16} << 20;
  static constexpr uint32_t kNotKept = UINT32_MAX;

  // By table and kind of placement, where each entry's formulas are kept.
  std::unordered_map<uintptr_t, std::vector<Slot>> slots_;
  std::vector<PartFormula> formulas_;
  size_t bytes_ = 0;
};
