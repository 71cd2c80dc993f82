// The distinct values of every short span of an arrangement: each span of
// up to `longest` numbers has its values sorted, each with the ways it is
// made from the two sides of a split.
#pragma once

#include <cstdint>
#include <vector>

#include "operator_row.h"
#include "preimage.h"

/// How one value of a span is made: left_count numbers on the left side,
/// the operator, and the indices of the two sides' values. A single number
/// has left_count 0.
struct Derivation {
  uint8_t left_count;
  Operator op;
  uint32_t left;
  uint32_t right;
};

struct SpanTable {
  std::vector<double> values;  ///< distinct and ascending; a zero is held as +0
  /// Whether the derivations are held; the largest tables may hold their
  /// values alone, and their derivations are then found again from the
  /// tables of their sides, for the few values that need them.
  bool derived = true;
  std::vector<uint32_t> starts;       ///< value v's derivations: starts[v] up to starts[v + 1]
  std::vector<uint64_t> derivations;  ///< packed; see derivation()

  Derivation derivation(uint32_t d) const;
  SortedValues sorted() const;
};

/// A candidate derivation with its value, as the tables are built.
struct Candidate {
  uint64_t key;         ///< the value's bits, ordered as the values are
  uint64_t derivation;  ///< packed
};

class SpanTables {
 public:
  explicit SpanTables(const std::vector<double>& par);

  /// Guarded steps that building the tables of count numbers would try.
  uint64_t candidates(int count) const;

  /// Builds the tables of one more number than the longest so far, with
  /// their derivations or their values alone, on up to threads threads.
  void grow(bool derived, int threads = 1);

  int longest() const { return longest_; }
  const SpanTable& table(int lo, int count) const { return tables_[lo][count - 1]; }

 private:
  // A thread's buffers, reused from table to table: fresh memory costs
  // more than the work.
  struct Buffers {
    std::vector<Candidate> found;
    std::vector<Candidate> sorted;
    std::vector<uint64_t> keys;
    std::vector<uint64_t> sorted_keys;
  };
  /// Room for `most` candidates, with derivations or values alone.
  static void reserve(Buffers* buffers, uint64_t most, bool derived);

  template <typename Emit>
  void for_each_candidate(int lo, int count, Emit emit) const;
  uint64_t span_candidates(int lo, int count) const;
  SpanTable build(int lo, int count, Buffers* buffers) const;
  SpanTable build_values(int lo, int count, Buffers* buffers) const;

  int n_;
  std::vector<Buffers> buffers_;  ///< one a thread
  int longest_ = 1;
  std::vector<std::vector<SpanTable>> tables_;  ///< [lo][count - 1]
};
