/*
 * Turns the candidate steps of a build into value tables: sorted distinct doubles, with or without
 * the derivations that make them. A build sets its buffers aside first, fills them with candidates
 * or bare keys, then sorts them and keeps one value for a run of equal keys. The searches in a
 * table rely on that ascending order. Zero bounds are found as a table is made, while samples and
 * presence bits come from a separate call once the values are in place.
 */
#include "value/value_table.h"

#include <algorithm>
#include <bit>
#include <new>

#include "core/bit_layouts.h"
#include "core/ordered_key.h"
#include "core/radix_sort.h"
#include "value/presence_bits.h"

// Buffers made for an earlier size that this one does not use, those of
// threads it leaves idle or of the other kind, are given back first: they
// would otherwise be held through every later size.
int reserve_buffers(std::vector<BuildBuffers>* buffers, int wanted, uint64_t most, bool derived,
                    uint64_t held) {
  // Twice, for the list and the scratch its sort needs.
  uint64_t per_thread = most * (derived ? 2 * sizeof(Candidate) : 2 * sizeof(uint64_t));
  // Capped before subtracting: the unsigned difference would wrap to a huge room once held passes
  // the budget.
  uint64_t room = kTablesAndBuildBytes - std::min(kTablesAndBuildBytes, held);
  uint64_t affordable = room / std::max<uint64_t>(1, per_thread);
  // One thread is kept even where the room affords none.
  wanted = static_cast<int>(std::clamp<uint64_t>(affordable, 1, std::max(wanted, 1)));
  buffers->resize(wanted);
  for (int b = 0; b < wanted; ++b) {
    BuildBuffers& mine = (*buffers)[b];
    try {
      if (derived) {
        mine.keys = {};
        mine.sorted_keys = {};
        mine.found.reserve(most);
        mine.sorted.reserve(most);
      } else {
        mine.found = {};
        mine.sorted = {};
        mine.keys.reserve(most);
        mine.sorted_keys.reserve(most);
      }
    } catch (const std::bad_alloc&) {
      // Without a first pair of buffers nothing can be built, so that failure is passed on; a
      // later one only lowers the thread count, and its half-reserved pair is released.
      if (b == 0) throw;
      mine = {};
      return b;
    }
  }
  return wanted;
}

// From the top: left part, operator, left index, right index. With index_bits 4, left 3 and right
// 5 fill the low byte as 0x35. Nothing is masked, so an index wider than index_bits would spill
// into its neighbour.
uint64_t pack_derivation(const Derivation& derivation, int index_bits) {
  uint64_t part = static_cast<uint64_t>(derivation.left_part) << kOperatorBits | derivation.op;
  return ((part << index_bits | derivation.left) << index_bits) | derivation.right;
}

Derivation unpack_derivation(uint64_t packed, int index_bits) {
  const uint64_t mask = (uint64_t{1} << index_bits) - 1;
  uint64_t part = packed >> (2 * index_bits);
  return {static_cast<uint32_t>(part >> kOperatorBits), static_cast<Operator>(part & kOperatorMask),
          static_cast<uint32_t>((packed >> index_bits) & mask),
          static_cast<uint32_t>(packed & mask)};
}

ValueTable ValueTable::leaf(double value, int index_bits) {
  ValueTable table;
  table.values = {merged_zero(value)};
  table.index_bits = index_bits;
  table.starts = {0, 1};
  table.derivations = {pack_derivation({0, kAdd, 0, 0}, index_bits)};
  table.find_zeros();
  return table;
}

// Needs sorted values. The range is half open, and empty where no value is zero: -1, 0, 2 gives 1
// and 2, while -1, 2 gives 1 and 1.
void ValueTable::find_zeros() {
  auto begin = std::lower_bound(values.begin(), values.end(), 0.0);
  zeros_begin = static_cast<size_t>(begin - values.begin());
  zeros_end = static_cast<size_t>(std::upper_bound(begin, values.end(), 0.0) - values.begin());
}

void ValueTable::sample_values() {
  samples.clear();
  presence.clear();
  presence_shift = 64;
  if (values.size() < 2 * kSampleStride) return;
  samples.reserve(values.size() / kSampleStride + 1);
  for (size_t i = 0; i < values.size(); i += kSampleStride) samples.push_back(values[i]);
  // Rounds the bit count up to a power of two: 1000 wanted bits give a log of 10, so 1024 bits in
  // 16 words and a shift of 54.
  int bits_log = std::bit_width(values.size() * kPresenceBitsPerValue - 1);
  presence_shift = 64 - bits_log;
  presence.assign((size_t{1} << bits_log) / 64, 0);
  for (double v : values) {
    set_presence(presence.data(),
                 presence_bit(ordered_float_key(nearest_float(v)), presence_shift));
  }
}

// The derivations of value i run from starts[i] up to starts[i + 1]: keys 5, 5, 9 give two values
// and starts 0, 2, 3.
ValueTable table_of_candidates(std::vector<Candidate>* candidates, std::vector<Candidate>* scratch,
                               int index_bits) {
  sort_by_key<64, 16>(candidates, scratch, [](const Candidate& c) { return c.key; });
  const std::vector<Candidate>& found = *candidates;
  size_t distinct = 0;
  for (size_t i = 0; i < found.size(); ++i) distinct += i == 0 || found[i].key != found[i - 1].key;
  ValueTable table;
  table.index_bits = index_bits;
  table.values.reserve(distinct);
  table.starts.reserve(distinct + 1);
  table.derivations.reserve(found.size());
  for (size_t i = 0; i < found.size(); ++i) {
    if (i == 0 || found[i].key != found[i - 1].key) {
      table.values.push_back(value_of_key(found[i].key));
      table.starts.push_back(static_cast<uint32_t>(table.derivations.size()));
    }
    table.derivations.push_back(found[i].derivation);
  }
  // Closes the last value's run, so that reading starts[i + 1] needs no special case.
  table.starts.push_back(static_cast<uint32_t>(table.derivations.size()));
  table.find_zeros();
  return table;
}

ValueTable table_of_keys(std::vector<uint64_t>* keys, std::vector<uint64_t>* scratch) {
  sort_by_key<64, 16>(keys, scratch, [](uint64_t key) { return key; });
  ValueTable table;
  table.derived = false;
  size_t distinct = 0;
  for (size_t i = 0; i < keys->size(); ++i) distinct += i == 0 || (*keys)[i] != (*keys)[i - 1];
  table.values.reserve(distinct);
  for (size_t i = 0; i < keys->size(); ++i) {
    if (i == 0 || (*keys)[i] != (*keys)[i - 1]) table.values.push_back(value_of_key((*keys)[i]));
  }
  table.find_zeros();
  return table;
}
