/*
 * Numbers the sub-multisets in mixed radix and fills two lookups by id, the count and the digit
 * fields, so that later questions need no division. The order keys are separate: they pack ranks,
 * not ids.
 */
#include "every_order/number_multiset.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

// Needs at least one number. For 1, 1, 2 the radices are 3 and 2, the weights 1 and 3, and whole_
// is 3 * 2 - 1 = 5.
NumberMultiset::NumberMultiset(std::vector<int64_t> nums) : n_(static_cast<int>(nums.size())) {
  std::sort(nums.begin(), nums.end());
  uint32_t weight = 1;
  for (size_t i = 0; i < nums.size(); ++i) {
    if (i == 0 || nums[i] != nums[i - 1]) {
      distinct_.push_back(nums[i]);
      weights_.push_back(weight);
      radix_.push_back(1);
    }
    ++radix_.back();
  }
  for (size_t d = 0; d < radix_.size(); ++d)
    weights_[d] = d == 0 ? 1 : weights_[d - 1] * radix_[d - 1];
  whole_ = weights_.back() * radix_.back() - 1;
  // Each digit's field: the bits of its largest count, then its guard.
  std::vector<int> shifts;
  // For radices 3 and 2 the fields start at bits 0 and 3, with guards at bits 2 and 4; id 5,
  // digits 2 and 1, becomes 2 + 8 = 10.
  int bits = 0;
  for (uint32_t radix : radix_) {
    shifts.push_back(bits);
    bits += std::bit_width(radix - 1) + 1;
    guards_ |= uint32_t{1} << (bits - 1);
  }
  // c copies take at most c + 1 bits, so n numbers at most 2n.
  if (bits > kDigitFieldBits) throw std::logic_error("the digit fields outgrew their bits");
  counts_.resize(whole_ + 1);
  fields_.resize(whole_ + 1);
  for (uint32_t id = 0; id <= whole_; ++id) {
    int count = 0;
    for (int d = 0; d < distinct(); ++d) {
      count += copies(id, d);
      fields_[id] |= static_cast<uint32_t>(copies(id, d)) << shifts[d];
    }
    counts_[id] = static_cast<uint8_t>(count);
  }
}

std::vector<int> NumberMultiset::copies_of_each() const {
  std::vector<int> copies(distinct());
  for (int r = 0; r < distinct(); ++r) copies[r] = static_cast<int>(radix_[r]) - 1;
  return copies;
}

// The id must not be 0: the lowest weight is 1, which stops the scan for any other id.
int NumberMultiset::rank_of_number(uint32_t id) const {
  int rank = static_cast<int>(weights_.size()) - 1;
  while (weights_[rank] > id) --rank;
  return rank;
}

// Each number must be one of the multiset's. The first ends up most significant, so keys compare
// as the orders do.
uint64_t NumberMultiset::order_key(const std::vector<int64_t>& par) const {
  uint64_t key = 0;
  for (int64_t number : par) {
    auto rank = std::lower_bound(distinct_.begin(), distinct_.end(), number) - distinct_.begin();
    key = key << kRankBits | static_cast<uint64_t>(rank);
  }
  return key;
}

std::vector<int64_t> NumberMultiset::arrangement_of(uint64_t order_key) const {
  std::vector<int64_t> par(n_);
  for (int i = n_ - 1; i >= 0; --i) {
    par[i] = distinct_[order_key & ((1u << kRankBits) - 1)];
    order_key >>= kRankBits;
  }
  return par;
}
