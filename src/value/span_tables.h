// The distinct values of every short span of an arrangement: each span of
// up to `longest` numbers has its values sorted, each with the ways it is
// made from the two sides of a split (value_table.h). A derivation's left
// part is the count of numbers on its left side.
#pragma once

#include <cstdint>
#include <vector>

#include "value/value_table.h"

class SpanTables {
 public:
  explicit SpanTables(const std::vector<double>& par);

  /// Guarded steps that building the tables of count numbers would try.
  uint64_t candidates(int count) const;

  /// Builds the tables of one more number than the longest so far, with
  /// their derivations or their values alone, on up to threads threads.
  void grow(bool derived, int threads = 1);

  /// Gives back the buffers of the building, once the tables are grown.
  void release_buffers() { buffers_ = {}; }

  int longest() const { return longest_; }
  /// The bytes the tables hold.
  size_t bytes() const;
  const ValueTable& table(int lo, int count) const { return tables_[lo][count - 1]; }

 private:
  uint64_t span_candidates(int lo, int count) const;
  ValueTable build(int lo, int count, bool derived, BuildBuffers* buffers) const;

  int n_;
  std::vector<BuildBuffers> buffers_;  ///< one a thread
  int longest_ = 1;
  std::vector<std::vector<ValueTable>> tables_;  ///< [lo][count - 1]
};
