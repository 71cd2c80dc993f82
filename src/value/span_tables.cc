#include "value/span_tables.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "core/arith.h"
#include "core/bit_layouts.h"
#include "core/ordered_key.h"
#include "threads/workers.h"

namespace {

// A derivation's layout is in bit_layouts.h; the budgets keep tables far
// smaller than its indices allow, and building checks it.
uint64_t pack(int left_count, Operator op, uint32_t left, uint32_t right) {
  return pack_derivation({static_cast<uint32_t>(left_count), op, left, right}, kValueIndexBits);
}

}  // namespace

SpanTables::SpanTables(const std::vector<double>& par)
    : n_(static_cast<int>(par.size())), tables_(par.size()) {
  for (int lo = 0; lo < n_; ++lo) {
    tables_[lo].push_back(ValueTable::leaf(par[lo], kValueIndexBits));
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
  used = reserve_buffers(&buffers_, used, most, derived);
  // Built apart and added after, since the spans read shorter tables of
  // the same lists.
  std::vector<ValueTable> built(spans);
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

ValueTable SpanTables::build(int lo, int count, BuildBuffers* buffers) const {
  std::vector<Candidate>& found = buffers->found;
  found.clear();
  for_each_candidate(lo, count,
                     [&found](uint64_t key, int left, Operator op, uint32_t li, uint32_t ri) {
                       found.push_back({key, pack(left, op, li, ri)});
                     });
  return table_of_candidates(&found, &buffers->sorted, kValueIndexBits);
}

ValueTable SpanTables::build_values(int lo, int count, BuildBuffers* buffers) const {
  std::vector<uint64_t>& keys = buffers->keys;
  keys.clear();
  for_each_candidate(
      lo, count, [&keys](uint64_t key, int, Operator, uint32_t, uint32_t) { keys.push_back(key); });
  return table_of_keys(&keys, &buffers->sorted_keys);
}

size_t SpanTables::bytes() const {
  size_t bytes = 0;
  for (const std::vector<ValueTable>& at : tables_) {
    for (const ValueTable& table : at) bytes += table.bytes();
  }
  return bytes;
}
