#include "span_tables.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "arith.h"
#include "bit_layouts.h"
#include "ordered_key.h"
#include "workers.h"

namespace {

// A derivation's layout is in bit_layouts.h; the budgets keep tables far
// smaller than its indices allow, and building checks it.

uint64_t pack(int left_count, Operator op, uint64_t left, uint64_t right) {
  return (((static_cast<uint64_t>(left_count) << kOperatorBits | op) << kValueIndexBits | left)
          << kValueIndexBits) |
         right;
}

// +0 and -0 are one entry. No guard tells them apart (both are
// non-negative, both refused as a divisor), both equal an answer of 0, and
// every step that takes one gives the same value as with the other, or a
// zero of the other sign: so the formulas of both share every later fate.
double merged_zero(double value) { return value == 0 ? 0.0 : value; }

// Least significant digit first, 16 bits a digit; a digit that all keys
// share is skipped, as the low ones are for values that are small integers.
template <typename T, typename Key>
void sort_by_key(std::vector<T>* items, std::vector<T>* scratch_items, Key key) {
  const int kDigits = 4;
  const uint64_t kBuckets = uint64_t{1} << 16;
  std::vector<uint64_t> counts(kDigits * kBuckets, 0);
  for (const T& item : *items) {
    for (int b = 0; b < kDigits; ++b) ++counts[b * kBuckets + ((key(item) >> (16 * b)) & 0xFFFF)];
  }
  std::vector<T>& scratch = *scratch_items;
  scratch.resize(items->size());  // within the capacity reserved
  for (int b = 0; b < kDigits; ++b) {
    uint64_t* count = &counts[b * kBuckets];
    if (*std::max_element(count, count + kBuckets) == items->size()) continue;
    uint64_t offset = 0;
    for (uint64_t d = 0; d < kBuckets; ++d) {
      uint64_t here = count[d];
      count[d] = offset;
      offset += here;
    }
    for (const T& item : *items) scratch[count[(key(item) >> (16 * b)) & 0xFFFF]++] = item;
    items->swap(scratch);
  }
}

SpanTable table_of_sorted(const std::vector<Candidate>& found) {
  size_t distinct = 0;
  for (size_t i = 0; i < found.size(); ++i) distinct += i == 0 || found[i].key != found[i - 1].key;
  SpanTable table;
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
  table.starts.push_back(static_cast<uint32_t>(table.derivations.size()));
  return table;
}

}  // namespace

SortedValues SpanTable::sorted() const {
  auto zeros_begin = std::lower_bound(values.begin(), values.end(), 0.0);
  auto zeros_end = std::upper_bound(zeros_begin, values.end(), 0.0);
  return {values.data(), values.size(), static_cast<size_t>(zeros_begin - values.begin()),
          static_cast<size_t>(zeros_end - values.begin())};
}

Derivation SpanTable::derivation(uint32_t d) const {
  const uint64_t mask = (uint64_t{1} << kValueIndexBits) - 1;
  uint64_t packed = derivations[d];
  return {static_cast<uint8_t>(packed >> (2 * kValueIndexBits + kOperatorBits)),
          static_cast<Operator>((packed >> (2 * kValueIndexBits)) & 3),
          static_cast<uint32_t>((packed >> kValueIndexBits) & mask),
          static_cast<uint32_t>(packed & mask)};
}

SpanTables::SpanTables(const std::vector<double>& par)
    : n_(static_cast<int>(par.size())), tables_(par.size()) {
  for (int lo = 0; lo < n_; ++lo) {
    SpanTable leaf{{merged_zero(par[lo])}, true, {0, 1}, {pack(0, kAdd, 0, 0)}};
    tables_[lo].push_back(std::move(leaf));
  }
}

uint64_t SpanTables::span_candidates(int lo, int count) const {
  uint64_t total = 0;
  for (int left = 1; left < count; ++left) {
    total += 4 * table(lo, left).values.size() * table(lo + left, count - left).values.size();
  }
  return total;
}

uint64_t SpanTables::candidates(int count) const {
  uint64_t total = 0;
  for (int lo = 0; lo + count <= n_; ++lo) total += span_candidates(lo, count);
  return total;
}

void SpanTables::reserve(Buffers* buffers, uint64_t most, bool derived) {
  if (derived) {
    buffers->found.reserve(most);
    buffers->sorted.reserve(most);
  } else {
    buffers->keys.reserve(most);
    buffers->sorted_keys.reserve(most);
  }
}

// The spans of one length are built side by side, as many at once as the
// memory for their buffers allows; each thread's buffers are made once, for
// the largest table of the length.
void SpanTables::grow(bool derived, int threads) {
  const uint64_t kBuildBytes = uint64_t{1} << 30;
  int count = longest_ + 1;
  int spans = n_ - count + 1;
  uint64_t most = 0;
  for (int lo = 0; lo < spans; ++lo) most = std::max(most, span_candidates(lo, count));
  uint64_t bytes = most * (derived ? 2 * sizeof(Candidate) : 2 * sizeof(uint64_t));
  uint64_t affordable = std::max<uint64_t>(1, kBuildBytes / std::max<uint64_t>(1, bytes));
  int used = static_cast<int>(std::min<uint64_t>(
      {static_cast<uint64_t>(std::max(threads, 1)), affordable, static_cast<uint64_t>(spans)}));
  if (buffers_.size() < static_cast<size_t>(used)) buffers_.resize(used);
  for (int b = 0; b < used; ++b) {
    try {
      reserve(&buffers_[b], most, derived);
    } catch (const std::bad_alloc&) {
      // Under a memory limit fewer spans are built at once: the outcome
      // is the same whatever the thread count, so long as one fits.
      if (b == 0) throw;
      buffers_[b] = {};
      used = b;
    }
  }
  // Built apart and added after, since the spans read shorter tables of
  // the same lists.
  std::vector<SpanTable> built(spans);
  parallel_for(used, spans, [&](uint64_t lo, int worker) {
    int first = static_cast<int>(lo);
    built[lo] = derived ? build(first, count, &buffers_[worker])
                        : build_values(first, count, &buffers_[worker]);
  });
  for (int lo = 0; lo < spans; ++lo) tables_[lo].push_back(std::move(built[lo]));
  longest_ = count;
}

template <typename Emit>
void SpanTables::for_each_candidate(int lo, int count, Emit emit) const {
  for (int left = 1; left < count; ++left) {
    const std::vector<double>& lv = table(lo, left).values;
    const std::vector<double>& rv = table(lo + left, count - left).values;
    if (lv.size() > kMostTableValues || rv.size() > kMostTableValues) {
      throw std::logic_error("a span table outgrew the indices of its derivations");
    }
    for (int code = kAdd; code <= kDiv; ++code) {
      Operator op = static_cast<Operator>(code);
      for (uint32_t li = 0; li < lv.size(); ++li) {
        for (uint32_t ri = 0; ri < rv.size(); ++ri) {
          DoubleResult r = apply_operator(op, lv[li], rv[ri]);
          if (r.result) emit(ordered_key(merged_zero(r.num)), left, op, li, ri);
        }
      }
    }
  }
}

SpanTable SpanTables::build(int lo, int count, Buffers* buffers) const {
  std::vector<Candidate>& found = buffers->found;
  found.clear();
  for_each_candidate(lo, count,
                     [&found](uint64_t key, int left, Operator op, uint32_t li, uint32_t ri) {
                       found.push_back({key, pack(left, op, li, ri)});
                     });
  sort_by_key(&found, &buffers->sorted, [](const Candidate& c) { return c.key; });
  return table_of_sorted(found);
}

SpanTable SpanTables::build_values(int lo, int count, Buffers* buffers) const {
  std::vector<uint64_t>& keys = buffers->keys;
  keys.clear();
  for_each_candidate(
      lo, count, [&keys](uint64_t key, int, Operator, uint32_t, uint32_t) { keys.push_back(key); });
  sort_by_key(&keys, &buffers->sorted_keys, [](uint64_t key) { return key; });
  SpanTable table;
  table.derived = false;
  size_t distinct = 0;
  for (size_t i = 0; i < keys.size(); ++i) distinct += i == 0 || keys[i] != keys[i - 1];
  table.values.reserve(distinct);
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i == 0 || keys[i] != keys[i - 1]) table.values.push_back(value_of_key(keys[i]));
  }
  return table;
}
