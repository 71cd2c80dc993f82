// The distinct values of the sub-multisets of the numbers
// (number_multiset.h), over every order and grouping of each, with their
// derivations: the tables of the search of every order at once.
#pragma once

#include <cstdint>
#include <vector>

#include "every_order/number_multiset.h"
#include "value/presence_bits.h"
#include "value/value_range.h"
#include "value/value_table.h"

class MultisetTables {
 public:
  explicit MultisetTables(const NumberMultiset& numbers);

  const NumberMultiset& numbers() const { return numbers_; }
  int longest() const { return longest_; }
  const ValueTable& table(uint32_t id) const { return tables_[id]; }

  /// Guarded steps that building the tables of count numbers would try,
  /// and the most that one of them would.
  uint64_t candidates(int count) const;
  uint64_t most_candidates(int count) const;
  /// Values held by the tables of count numbers.
  uint64_t values(int count) const;
  /// The bytes the tables hold.
  size_t bytes() const;

  /// Builds the tables of one more number than the largest so far, with
  /// their derivations or their values alone, on up to threads threads.
  void grow(bool derived, int threads = 1);
  /// Gives back the buffers the building took, once the tables are grown.
  void drop_buffers() { buffers_ = {}; }

  /// Sets presence bits for the sub-multisets of one number more than the
  /// largest tables (but not all the numbers), each with room for the
  /// share of its candidate steps guessed distinct at bits_per_value, on
  /// up to threads threads. A query over such a part, which has no table,
  /// asks them first.
  void mark_presence_above(double distinct_share, size_t bits_per_value, int threads);
  /// Whether the sub-multiset may have a value in the range: no only where
  /// its presence bits say so.
  bool may_hold(uint32_t id, ValueRange range) const {
    return presence_above_.empty() || presence_above_[id].may_hold(range.lo, range.hi);
  }

 private:
  uint64_t table_candidates(uint32_t id) const;
  ValueTable build(uint32_t id, bool derived, BuildBuffers* buffers) const;

  const NumberMultiset& numbers_;
  std::vector<uint32_t> by_count_;  ///< ids, fewest numbers first
  int longest_ = 1;
  std::vector<ValueTable> tables_;     ///< by id; empty above longest_
  std::vector<PresenceBits> presence_above_;  ///< by id, or none
  std::vector<BuildBuffers> buffers_;  ///< one a thread
};
