#include "every_order/multiset_tables.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "core/bit_layouts.h"

MultisetTables::MultisetTables(const NumberMultiset& numbers)
    : numbers_(numbers), tables_(numbers.ids()) {
  for (uint32_t id = 1; id < numbers.ids(); ++id) by_count_.push_back(id);
  std::stable_sort(by_count_.begin(), by_count_.end(), [&numbers](uint32_t a, uint32_t b) {
    return numbers.count(a) < numbers.count(b);
  });
  for (uint32_t id : by_count_) {
    if (numbers.count(id) != 1) break;
    tables_[id] =
        ValueTable::leaf(numbers.value_of_rank(numbers.rank_of_number(id)), kMultisetIndexBits);
  }
}

uint64_t MultisetTables::table_candidates(uint32_t id) const {
  uint64_t total = 0;
  numbers_.for_each_split(id, [&](uint32_t left, uint32_t right) {
    total += split_candidates(table(left).values.size(), table(right).values.size());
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
  if (most_candidates(count) > kMostMultisetTableValues) {
    throw std::logic_error("a sub-multiset table outgrew the indices of its derivations");
  }
  std::vector<uint64_t> sizes;
  for (uint32_t id : ids) sizes.push_back(table_candidates(id));
  std::vector<ValueTable> built = build_side_by_side(
      sizes, derived, threads, bytes(), &buffers_,
      [&](size_t i, BuildBuffers* buffers) { return build(ids[i], derived, buffers); });
  for (size_t i = 0; i < ids.size(); ++i) tables_[ids[i]] = std::move(built[i]);
  longest_ = count;
}

ValueTable MultisetTables::build(uint32_t id, bool derived, BuildBuffers* buffers) const {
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
