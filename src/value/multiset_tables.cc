/*
 * Numbers the sub-multisets by mixed-radix id and builds the tables of their values from the
 * smallest size up. The constructor of the tables fills in the single numbers; each call of grow
 * then builds every sub-multiset of one more number from splits whose two sides are both smaller
 * and so already built. Sizes must therefore grow one at a time. The step counts read those same
 * smaller tables, so they hold only up to one size above the longest built: beyond that, empty
 * tables make them too low.
 */
#include "value/multiset_tables.h"

#include <algorithm>
#include <bit>
#include <new>
#include <stdexcept>

#include "core/bit_layouts.h"
#include "threads/workers.h"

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
  // The weights pushed above are placeholders, since a radix is final only once all copies are
  // counted. For 2, 2, 3, 5 the radices are 3, 2, 2, the weights 1, 3, 6 and the whole 6 * 2 - 1 =
  // 11. The last digit is read here, so there must be at least one number.
  for (size_t d = 0; d < radix_.size(); ++d)
    weights_[d] = d == 0 ? 1 : weights_[d - 1] * radix_[d - 1];
  whole_ = weights_.back() * radix_.back() - 1;
  // Each digit's field: the bits of its largest count, then its guard.
  std::vector<int> shifts;
  int bits = 0;
  for (uint32_t radix : radix_) {
    shifts.push_back(bits);
    // A radix of 3 takes two bits for counts up to 2 and one for the guard. With 2 copies in small
    // against 1 in large, (1 | 4) - 2 = 3 leaves the guard clear, which is how within() sees the
    // excess.
    bits += std::bit_width(radix - 1) + 1;
    guards_ |= uint32_t{1} << (bits - 1);
  }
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

// The id of a single number equals its digit's weight, so the highest weight not above the id
// gives the rank. The id must not be 0: the lowest weight is 1, and the loop would run below rank
// 0.
int NumberMultiset::rank_of_number(uint32_t id) const {
  int rank = static_cast<int>(weights_.size()) - 1;
  while (weights_[rank] > id) --rank;
  return rank;
}

// Each number must be one of the distinct values, or the lower bound gives a wrong rank. Equal
// numbers share a rank, so swapping them leaves the key as it is.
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
  // The last number sits in the lowest bits, so the places fill from the back. Reading exactly n_
  // of them restores leading numbers of rank 0, which leave no trace in the key.
  for (int i = n_ - 1; i >= 0; --i) {
    par[i] = distinct_[order_key & ((1u << kRankBits) - 1)];
    order_key >>= kRankBits;
  }
  return par;
}

MultisetTables::MultisetTables(const NumberMultiset& numbers)
    : numbers_(numbers), tables_(numbers.ids()) {
  for (uint32_t id = 1; id < numbers.ids(); ++id) by_count_.push_back(id);
  std::stable_sort(by_count_.begin(), by_count_.end(), [&numbers](uint32_t a, uint32_t b) {
    return numbers.count(a) < numbers.count(b);
  });
  for (uint32_t id : by_count_) {
    // The ids are sorted by count, so the first one of another size ends the single numbers.
    if (numbers.count(id) != 1) break;
    tables_[id] =
        ValueTable::leaf(numbers.value_of_rank(numbers.rank_of_number(id)), kMultisetIndexBits);
  }
}

uint64_t MultisetTables::table_candidates(uint32_t id) const {
  uint64_t total = 0;
  numbers_.for_each_split(id, [&](uint32_t left, uint32_t right) {
    // Four operators for each pair of values. Splits come in both orders, so two different numbers
    // of one value each give 2 * 4 = 8 steps, but two equal ones have a single split and give 4.
    total += 4 * table(left).values.size() * table(right).values.size();
  });
  return total;
}

uint64_t MultisetTables::candidates(int count) const {
  uint64_t total = 0;
  for (uint32_t id : by_count_) {
    if (numbers_.count(id) == count) total += table_candidates(id);
  }
  return total;
}

uint64_t MultisetTables::most_candidates(int count) const {
  uint64_t most = 0;
  for (uint32_t id : by_count_) {
    if (numbers_.count(id) == count) most = std::max(most, table_candidates(id));
  }
  return most;
}

uint64_t MultisetTables::values(int count) const {
  uint64_t total = 0;
  for (uint32_t id : by_count_) {
    if (numbers_.count(id) == count) total += table(id).values.size();
  }
  return total;
}

// The sub-multisets of one size are built side by side, as many at once as
// the memory for their buffers allows beside the tables, each thread's
// buffers made once for the largest of them.
void MultisetTables::grow(bool derived, int threads) {
  int count = longest_ + 1;
  std::vector<uint32_t> ids;
  for (uint32_t id : by_count_) {
    if (numbers_.count(id) == count) ids.push_back(id);
  }
  uint64_t most = most_candidates(count);
  // Checked before anything is built, so a throw leaves the tables and longest_ as they were.
  if (most > kMostMultisetTableValues) {
    throw std::logic_error("a sub-multiset table outgrew the indices of its derivations");
  }
  int used = static_cast<int>(std::min<uint64_t>(std::max(threads, 1), ids.size()));
  used = reserve_buffers(&buffers_, used, most, derived, bytes());
  // Results wait here, one slot for each id, so that the workers only read tables_ while they run;
  // the tables move in afterwards.
  std::vector<ValueTable> built(ids.size());
  parallel_for(used, ids.size(), [&](uint64_t i, int worker) {
    built[i] = build(ids[i], derived, &buffers_[worker]);
  });
  for (size_t i = 0; i < ids.size(); ++i) tables_[ids[i]] = std::move(built[i]);
  longest_ = count;
}

ValueTable MultisetTables::build(uint32_t id, bool derived, BuildBuffers* buffers) const {
  // The left id alone names a split, since the right one is the id minus it.
  auto splits = [this, id](auto visit) {
    numbers_.for_each_split(id, [&](uint32_t left, uint32_t right) {
      visit(left, table(left).values, table(right).values);
    });
  };
  // A query of every order searches the same tables for one value of a
  // small part after another, each from afar.
  ValueTable table = build_table(splits, derived, kMultisetIndexBits, buffers);
  table.sample_values();
  return table;
}

size_t MultisetTables::bytes() const {
  size_t bytes = 0;
  for (const ValueTable& table : tables_) bytes += table.bytes();
  return bytes;
}
