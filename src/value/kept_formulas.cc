/*
 * Keeps the formulas expanded for entries of small tables in one shared list, each slot marking
 * its run there, with slots and formulas counted against one byte bound.
 */
#include "value/kept_formulas.h"

KeptFormulas::Slot* KeptFormulas::slot(const ValueTable& table, uint32_t entry,
                                       std::optional<Placement> at) {
  size_t entries = table.values.size();
  if (entries > kKeptEntries) return nullptr;
  // Kinds run from 0 to 4 and so fit three bits: an exact divisor gives 1 + 2 = 3.
  uintptr_t kind = !at ? 0 : (as_divisor(*at) ? 1 : 2) + (at->products_stay_exact ? 2 : 0);
  // Tables are aligned to eight or wider, which leaves the low bits free.
  static_assert(alignof(ValueTable) >= 8);
  auto [it, fresh] = slots_.try_emplace(reinterpret_cast<uintptr_t>(&table) | kind);
  std::vector<Slot>& slots = it->second;
  // A table refused here keeps an empty list, so later calls return null without trying again.
  if (fresh && bytes_ + entries * sizeof(Slot) <= kKeptBytes) {
    slots.resize(entries);
    bytes_ += entries * sizeof(Slot);
  }
  return slots.empty() ? nullptr : &slots[entry];
}

void KeptFormulas::keep(Slot* slot, const std::vector<PartFormula>& built) {
  size_t bytes = built.size() * sizeof(PartFormula);
  if (bytes_ + bytes > kKeptBytes) {
    bytes_ = kKeptBytes;  // nothing more is kept
    return;
  }
  bytes_ += bytes;
  // Read before the insert, while the size is still the index where this run begins.
  slot->first = static_cast<uint32_t>(formulas_.size());
  slot->count = static_cast<uint32_t>(built.size());
  formulas_.insert(formulas_.end(), built.begin(), built.end());
}
