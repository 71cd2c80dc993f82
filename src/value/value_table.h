// A table of the distinct values some numbers make, each with the ways it
// is made from two smaller parts of them: what both the span tables of one
// order and the sub-multiset tables of every order hold.
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "core/arith.h"
#include "core/operator_row.h"
#include "core/ordered_key.h"
#include "threads/workers.h"
#include "value/sorted_values.h"

/// How one value is made: the left part (its count of numbers for a span,
/// its sub-multiset for a multiset; 0 for a single number), the operator,
/// and the indices of the two parts' values.
struct Derivation {
  uint32_t left_part;
  Operator op;
  uint32_t left;
  uint32_t right;
};

/// A derivation packed in 64 bits: the left part, the operator, then the
/// two value indices of index_bits each.
uint64_t pack_derivation(const Derivation& derivation, int index_bits);
Derivation unpack_derivation(uint64_t packed, int index_bits);

struct ValueTable {
  std::vector<double> values;  ///< distinct and ascending; a zero is held as +0
  /// Whether the derivations are held; the largest tables may hold their
  /// values alone, and their derivations are then found again from the
  /// tables of their parts, for the few values that need them.
  bool derived = true;
  int index_bits = 0;                 ///< of the packed derivations
  std::vector<uint32_t> starts;       ///< value v's derivations: starts[v] up to starts[v + 1]
  std::vector<uint64_t> derivations;  ///< packed
  size_t zeros_begin = 0;             ///< the first value not below zero
  size_t zeros_end = 0;               ///< the first value above zero
  std::vector<double> samples;        ///< every kSampleStride-th value, or none (sorted_values.h)
  std::vector<uint64_t> presence;     ///< with the samples, presence bits (presence_bits.h)
  int presence_shift = 64;

  /// The table of a single number.
  static ValueTable leaf(double value, int index_bits);

  Derivation derivation(uint32_t d) const { return unpack_derivation(derivations[d], index_bits); }
  SortedValues sorted() const {
    return {values.data(),
            values.size(),
            zeros_begin,
            zeros_end,
            samples.empty() ? nullptr : samples.data(),
            presence.empty() ? nullptr : presence.data(),
            presence_shift};
  }
  /// Sets where the zero entry stands, once the values are in.
  void find_zeros();
  /// Takes the samples and the presence bits, for tables searched from
  /// afar again and again.
  void sample_values();
  /// The bytes the table holds.
  size_t bytes() const {
    return (values.capacity() + samples.capacity()) * sizeof(double) +
           starts.capacity() * sizeof(uint32_t) +
           (derivations.capacity() + presence.capacity()) * sizeof(uint64_t);
  }
};

/// A candidate derivation with its value, as the tables are built.
struct Candidate {
  uint64_t key;         ///< the value's bits, ordered as the values are (ordered_key.h)
  uint64_t derivation;  ///< packed
};

/// A building thread's buffers, reused from table to table: fresh memory
/// costs more than the work.
struct BuildBuffers {
  std::vector<Candidate> found;
  std::vector<Candidate> sorted;
  std::vector<uint64_t> keys;
  std::vector<uint64_t> sorted_keys;
};

/// What the tables held so far and the buffers that build the next size
/// may take together: more threads build at once only within it, one
/// thread always, so that the peak does not grow with the thread count.
inline constexpr uint64_t kTablesAndBuildBytes = uint64_t{768} << 20;

/// Readies the buffers of up to `wanted` threads, each with room for
/// `most` candidates, with derivations or values alone, as many as fit
/// beside `held` bytes of tables (see above), and returns how many are
/// ready: under a memory limit fewer tables are built at once (the outcome
/// is the same whatever the thread count), so long as one thread's fit.
int reserve_buffers(std::vector<BuildBuffers>* buffers, int wanted, uint64_t most, bool derived,
                    uint64_t held);

/// The candidate steps of a split whose parts hold so many values: one
/// under each operator for every pair.
inline uint64_t split_candidates(uint64_t left_values, uint64_t right_values) {
  return 4 * left_values * right_values;
}

/// Tables of one size built side by side, the largest first so that the
/// threads finish together, as many at once as their buffers fit beside
/// `held` bytes of tables (reserve_buffers); build(k, &buffers) makes table
/// k, of candidates[k] candidate steps. Built apart and added by the caller
/// after, since each reads smaller tables of the same lists.
template <typename Build>
std::vector<ValueTable> build_side_by_side(const std::vector<uint64_t>& candidates, bool derived,
                                           int threads, uint64_t held,
                                           std::vector<BuildBuffers>* buffers, Build build) {
  size_t count = candidates.size();
  uint64_t most = count == 0 ? 0 : *std::max_element(candidates.begin(), candidates.end());
  int used = static_cast<int>(std::min<uint64_t>(std::max(threads, 1), count));
  used = reserve_buffers(buffers, used, most, derived, held);
  std::vector<size_t> by_size(count);
  std::iota(by_size.begin(), by_size.end(), 0);
  std::stable_sort(by_size.begin(), by_size.end(),
                   [&](size_t a, size_t b) { return candidates[a] > candidates[b]; });
  std::vector<ValueTable> built(count);
  parallel_for(used, count, [&](uint64_t k, int worker) {
    built[by_size[k]] = build(by_size[k], &(*buffers)[worker]);
  });
  return built;
}

/// +0 and -0 are one entry. No guard tells them apart (both are
/// non-negative, both refused as a divisor), both equal an answer of 0, and
/// every step that takes one gives the same value as with the other, or a
/// zero of the other sign: so the formulas of both share every later fate.
inline double merged_zero(double value) { return value == 0 ? 0.0 : value; }

/// The table of the candidates, sorted in place with scratch of the same
/// capacity.
ValueTable table_of_candidates(std::vector<Candidate>* found, std::vector<Candidate>* scratch,
                               int index_bits);

/// The table of the candidates' values alone, sorted in place likewise.
ValueTable table_of_keys(std::vector<uint64_t>* keys, std::vector<uint64_t>* scratch);

/// Calls emit(key, left_part, op, li, ri) for every guarded step of a value
/// of left and one of right, operator by operator, where splits(visit)
/// calls visit(left_part, left, right) for each split of what is built:
/// the candidates of a table, in the order its derivations keep.
template <typename Splits, typename Emit>
void for_each_candidate(Splits splits, Emit emit) {
  splits([&emit](uint32_t left_part, const std::vector<double>& left,
                 const std::vector<double>& right) {
    for (int code = kAdd; code <= kDiv; ++code) {
      Operator op = static_cast<Operator>(code);
      for (uint32_t li = 0; li < left.size(); ++li) {
        for (uint32_t ri = 0; ri < right.size(); ++ri) {
          DoubleResult r = apply_operator(op, left[li], right[ri]);
          if (r.ok) emit(ordered_key(merged_zero(r.num)), left_part, op, li, ri);
        }
      }
    }
  });
}

/// The table of the candidates splits hands out (as for_each_candidate),
/// with their derivations packed in index_bits or their values alone.
template <typename Splits>
ValueTable build_table(Splits splits, bool derived, int index_bits, BuildBuffers* buffers) {
  if (!derived) {
    std::vector<uint64_t>& keys = buffers->keys;
    keys.clear();
    for_each_candidate(splits, [&keys](uint64_t key, uint32_t, Operator, uint32_t, uint32_t) {
      keys.push_back(key);
    });
    return table_of_keys(&keys, &buffers->sorted_keys);
  }
  std::vector<Candidate>& found = buffers->found;
  found.clear();
  for_each_candidate(splits, [&found, index_bits](uint64_t key, uint32_t left_part, Operator op,
                                                  uint32_t li, uint32_t ri) {
    found.push_back({key, pack_derivation({left_part, op, li, ri}, index_bits)});
  });
  return table_of_candidates(&found, &buffers->sorted, index_bits);
}
