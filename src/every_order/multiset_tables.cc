/*
 * Builds the value tables size by size: the constructor fills those of single numbers, and each
 * grow reads the finished smaller tables to make the next size. Candidate counts come from the
 * sizes of the tables on both sides of each split, so they hold for a size only once the smaller
 * ones are built. mark_presence_above walks the same splits one size above the tables but keeps
 * bits instead of values, so it belongs after the last grow.
 */
#include "every_order/multiset_tables.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "core/bit_layouts.h"
#include "threads/workers.h"

MultisetTables::MultisetTables(const NumberMultiset& numbers)
    : numbers_(numbers), tables_(numbers.ids()) {
  // Id 0, the empty sub-multiset, is left out, and its slot in tables_ stays empty.
  for (uint32_t id = 1; id < numbers.ids(); ++id) by_count_.push_back(id);
  std::stable_sort(by_count_.begin(), by_count_.end(), [&numbers](uint32_t a, uint32_t b) {
    return numbers.count(a) < numbers.count(b);
  });
  for (uint32_t id : by_count_) {
    // The ids are sorted by count, so the first larger one ends the single numbers.
    if (numbers.count(id) != 1) break;
    tables_[id] =
        ValueTable::leaf(numbers.value_of_rank(numbers.rank_of_number(id)), kMultisetIndexBits);
  }
}

// A split and its mirror image both count: of the numbers 1, 1, 2 the whole is id 5, with left
// parts 1 to 4, so ids 1 and 4 pair up twice.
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
  // Candidates bound the distinct values from above, so this holds before anything is built; fits
  // (multiset_growth.cc) tests the same bound.
  if (most_candidates(count) > kMostMultisetTableValues) {
    throw std::logic_error("a sub-multiset table outgrew the indices of its derivations");
  }
  std::vector<uint64_t> sizes;
  for (uint32_t id : ids) sizes.push_back(table_candidates(id));
  std::vector<ValueTable> built = build_side_by_side(
      sizes, derived, threads, bytes(), &buffers_,
      [&](size_t i, BuildBuffers* buffers) { return build(ids[i], derived, buffers); });
  // Stored only after the whole size is built, since the builds read tables_ while they run.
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

void MultisetTables::mark_presence_above(double distinct_share, size_t bits_per_value,
                                         int threads) {
  int count = longest_ + 1;
  if (count >= numbers_.size()) return;
  std::vector<uint32_t> ids;
  for (uint32_t id : by_count_) {
    if (numbers_.count(id) == count) ids.push_back(id);
  }
  std::vector<PresenceBits> marked(tables_.size());
  parallel_for(std::max(threads, 1), ids.size(), [&](uint64_t k, int) {
    uint32_t id = ids[k];
    double room = distinct_share * static_cast<double>(table_candidates(id));
    // The cast rounds down, so the one added keeps room for at least one value.
    PresenceBits bits = PresenceBits::with_room(static_cast<uint64_t>(room) + 1, bits_per_value);
    auto splits = [this, id](auto visit) {
      numbers_.for_each_split(id, [&](uint32_t left, uint32_t right) {
        visit(left, table(left).values, table(right).values);
      });
    };
    for_each_candidate(splits, [&bits](uint64_t key, uint32_t, Operator, uint32_t, uint32_t) {
      bits.add(value_of_key(key));
    });
    // Each id has its own slot, so the threads need no lock.
    marked[id] = std::move(bits);
  });
  presence_above_ = std::move(marked);
}

// Leaves out buffers_, which drop_buffers gives back.
size_t MultisetTables::bytes() const {
  size_t bytes = 0;
  for (const ValueTable& table : tables_) bytes += table.bytes();
  for (const PresenceBits& bits : presence_above_) bytes += bits.bytes();
  return bytes;
}
