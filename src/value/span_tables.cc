#include "value/span_tables.h"

#include <algorithm>
#include <new>
#include <numeric>
#include <stdexcept>

#include "core/bit_layouts.h"
#include "threads/workers.h"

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
// memory for their buffers allows beside the tables; each thread's buffers
// are made once, for the largest table of the length.
void SpanTables::grow(bool derived, int threads) {
  int count = longest_ + 1;
  int spans = n_ - count + 1;
  std::vector<uint64_t> sizes(spans);
  uint64_t most = 0;
  for (int lo = 0; lo < spans; ++lo) {
    sizes[lo] = span_candidates(lo, count);
    most = std::max(most, sizes[lo]);
  }
  int used = std::min(std::max(threads, 1), spans);
  used = reserve_buffers(&buffers_, used, most, derived, bytes());
  // The largest first, so that the threads finish together.
  std::vector<int> by_size(spans);
  std::iota(by_size.begin(), by_size.end(), 0);
  std::stable_sort(by_size.begin(), by_size.end(),
                   [&](int a, int b) { return sizes[a] > sizes[b]; });
  // Built apart and added after, since the spans read shorter tables of
  // the same lists.
  std::vector<ValueTable> built(spans);
  parallel_for(used, spans, [&](uint64_t k, int worker) {
    int lo = by_size[k];
    built[lo] = build(lo, count, derived, &buffers_[worker]);
  });
  for (int lo = 0; lo < spans; ++lo) tables_[lo].push_back(std::move(built[lo]));
  longest_ = count;
}

// A derivation's layout is in bit_layouts.h; the budgets keep tables far
// smaller than its indices allow, and building checks it.
ValueTable SpanTables::build(int lo, int count, bool derived, BuildBuffers* buffers) const {
  auto splits = [this, lo, count](auto visit) {
    for (int left = 1; left < count; ++left) {
      const std::vector<double>& lv = table(lo, left).values;
      const std::vector<double>& rv = table(lo + left, count - left).values;
      if (lv.size() > kMostTableValues || rv.size() > kMostTableValues) {
        throw std::logic_error("a span table outgrew the indices of its derivations");
      }
      visit(static_cast<uint32_t>(left), lv, rv);
    }
  };
  return build_table(splits, derived, kValueIndexBits, buffers);
}

size_t SpanTables::bytes() const {
  size_t bytes = 0;
  for (const std::vector<ValueTable>& at : tables_) {
    for (const ValueTable& table : at) bytes += table.bytes();
  }
  return bytes;
}
