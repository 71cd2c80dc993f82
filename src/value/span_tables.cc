#include "value/span_tables.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "core/bit_layouts.h"

SpanTables::SpanTables(const std::vector<double>& par)
    : n_(static_cast<int>(par.size())), tables_(par.size()) {
  for (int lo = 0; lo < n_; ++lo) {
    tables_[lo].push_back(ValueTable::leaf(par[lo], kValueIndexBits));
  }
}

uint64_t SpanTables::span_candidates(int lo, int count) const {
  uint64_t total = 0;
  for (int left = 1; left < count; ++left) {
    total += split_candidates(table(lo, left).values.size(),
                              table(lo + left, count - left).values.size());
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
  for (int lo = 0; lo < spans; ++lo) sizes[lo] = span_candidates(lo, count);
  std::vector<ValueTable> built = build_side_by_side(
      sizes, derived, threads, bytes(), &buffers_, [&](size_t lo, BuildBuffers* buffers) {
        return build(static_cast<int>(lo), count, derived, buffers);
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
