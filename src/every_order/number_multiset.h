// The numbers of an -r run as a multiset: its sub-multisets as ids, their
// splits, and the orders of the numbers as keys.
//
// A sub-multiset is an id in mixed radix: digit i, of weight
// (count_0 + 1) ... (count_{i-1} + 1), says how many copies of the i-th
// smallest distinct value it holds. A sub-multiset's ids below another's
// digit by digit are its own sub-multisets, and the difference of two ids
// is the rest: no digit ever borrows.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/bit_layouts.h"

class NumberMultiset {
 public:
  /// The numbers in any order.
  explicit NumberMultiset(std::vector<int64_t> nums);

  int size() const { return n_; }
  int distinct() const { return static_cast<int>(distinct_.size()); }
  /// The sub-multiset of one number of the given rank.
  uint32_t id_of_rank(int rank) const { return weights_[rank]; }
  /// Copies of each distinct value among all the numbers, ascending.
  std::vector<int> copies_of_each() const;
  /// Copies of the value of the given rank in id.
  int copies(uint32_t id, int rank) const { return (id / weights_[rank]) % radix_[rank]; }
  /// Whether small is a sub-multiset of large.
  bool within(uint32_t small, uint32_t large) const {
    return (((fields_[large] | guards_) - fields_[small]) & guards_) == guards_;
  }
  uint32_t whole() const { return whole_; }
  uint32_t ids() const { return whole_ + 1; }
  int count(uint32_t id) const { return counts_[id]; }
  /// The rank among the distinct values of the one number in id.
  int rank_of_number(uint32_t id) const;
  double value_of_rank(int rank) const { return static_cast<double>(distinct_[rank]); }

  /// Calls visit(left, right) for every split of id into two nonempty
  /// sub-multisets, the left one ascending.
  template <typename Visit>
  void for_each_split(uint32_t id, Visit visit) const {
    // Counts the left digits up within those of id, as an odometer over
    // id's own digits alone; the splits come often, so no digit is
    // divided out but once.
    std::array<uint32_t, kMaxNumbers> weight;
    std::array<uint8_t, kMaxNumbers> most;
    std::array<uint8_t, kMaxNumbers> digit{};
    int digits = 0;
    for (int d = 0; d < static_cast<int>(weights_.size()); ++d) {
      uint32_t copies = (id / weights_[d]) % radix_[d];
      if (copies == 0) continue;
      weight[digits] = weights_[d];
      most[digits++] = static_cast<uint8_t>(copies);
    }
    uint32_t left = 0;
    for (;;) {
      int d = 0;
      for (; d < digits && digit[d] == most[d]; ++d) {
        left -= digit[d] * weight[d];
        digit[d] = 0;
      }
      if (d == digits) return;
      ++digit[d];
      left += weight[d];
      if (left != id) visit(left, id - left);
    }
  }

  /// An arrangement's order as the search of every order packs it
  /// (bit_layouts.h), and back.
  uint64_t order_key(const std::vector<int64_t>& par) const;
  std::vector<int64_t> arrangement_of(uint64_t order_key) const;

 private:
  int n_;
  std::vector<int64_t> distinct_;  ///< ascending
  std::vector<uint32_t> weights_;  ///< of each digit
  std::vector<uint32_t> radix_;    ///< copies of each value, plus one
  uint32_t whole_;
  std::vector<uint8_t> counts_;  ///< numbers in each id
  /// Each id's digits again, in bit fields with a guard bit above each, so
  /// that one subtraction compares them all: a digit of small above
  /// large's borrows its field's guard, and no borrow goes further
  /// (kDigitFieldBits, bit_layouts.h).
  std::vector<uint32_t> fields_;
  uint32_t guards_ = 0;
};
