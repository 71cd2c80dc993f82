#include "span_tables.h"

#include <algorithm>

#include "arith.h"

namespace {

struct Candidate {
  double value;
  Derivation derivation;
};

// +0 and -0 are one entry. No guard tells them apart (both are
// non-negative, both refused as a divisor), both equal an answer of 0, and
// every step that takes one gives the same value as with the other, or a
// zero of the other sign: so the formulas of both share every later fate.
double merged_zero(double value) { return value == 0 ? 0.0 : value; }

}  // namespace

SpanTables::SpanTables(const std::vector<double>& par)
    : n_(static_cast<int>(par.size())), tables_(par.size()) {
  for (int lo = 0; lo < n_; ++lo) {
    SpanTable leaf{{merged_zero(par[lo])}, {0, 1}, {{0, kAdd, 0, 0}}};
    tables_[lo].push_back(std::move(leaf));
  }
}

uint64_t SpanTables::candidates(int count) const {
  uint64_t total = 0;
  for (int lo = 0; lo + count <= n_; ++lo) {
    for (int left = 1; left < count; ++left) {
      total += 4 * table(lo, left).values.size() * table(lo + left, count - left).values.size();
    }
  }
  return total;
}

void SpanTables::grow() {
  int count = longest_ + 1;
  for (int lo = 0; lo + count <= n_; ++lo) tables_[lo].push_back(build(lo, count));
  longest_ = count;
}

SpanTable SpanTables::build(int lo, int count) const {
  std::vector<Candidate> found;
  for (int left = 1; left < count; ++left) {
    const std::vector<double>& lv = table(lo, left).values;
    const std::vector<double>& rv = table(lo + left, count - left).values;
    for (int code = kAdd; code <= kDiv; ++code) {
      Operator op = static_cast<Operator>(code);
      for (uint32_t li = 0; li < lv.size(); ++li) {
        for (uint32_t ri = 0; ri < rv.size(); ++ri) {
          DoubleResult r = apply_operator(op, lv[li], rv[ri]);
          if (r.result) {
            found.push_back({merged_zero(r.num), {static_cast<uint8_t>(left), op, li, ri}});
          }
        }
      }
    }
  }
  std::sort(found.begin(), found.end(),
            [](const Candidate& a, const Candidate& b) { return a.value < b.value; });
  SpanTable table;
  table.derivations.reserve(found.size());
  for (const Candidate& c : found) {
    if (table.values.empty() || table.values.back() != c.value) {
      table.values.push_back(c.value);
      table.starts.push_back(static_cast<uint32_t>(table.derivations.size()));
    }
    table.derivations.push_back(c.derivation);
  }
  table.starts.push_back(static_cast<uint32_t>(table.derivations.size()));
  return table;
}
