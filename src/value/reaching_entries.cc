#include "value/reaching_entries.h"

#include <algorithm>
#include <cstdint>

#include "value/monotone_search.h"

namespace {

struct EntrySpan {
  size_t first;
  size_t end;
  bool empty() const { return first >= end; }
};

// Where a predicate that is monotone along the span holds: a prefix or a
// suffix of it, told apart by its two ends.
template <typename Pred>
EntrySpan where_holds(EntrySpan span, Pred pred) {
  bool at_first = pred(span.first);
  bool at_last = pred(span.end - 1);
  if (at_first == at_last) return at_first ? span : EntrySpan{span.first, span.first};
  KeyRange range{span.first, span.end - 1};
  if (at_last) return {first_true(range, span.first, pred), span.end};
  return {span.first, first_true(range, span.first, [&](uint64_t i) { return !pred(i); })};
}

// The entries of one span of the fixed values, all of one sign, that may
// reach [lo, hi] with one span of the other values, where the step's
// direction is the same for every y. The step's extremes over the other
// span are at its ends; each, as the fixed entry varies, is monotone in x
// too, so the entries that reach the range are one run of the span.
template <Operator kOp, Varying kSide>
EntrySpan reaching_span(const double* x, EntrySpan fixed, const double* y, EntrySpan others,
                        double lo, double hi) {
  bool up = increasing(kOp, kSide, x[fixed.first]);
  double y_high = y[up ? others.end - 1 : others.first];
  double y_low = y[up ? others.first : others.end - 1];
  EntrySpan above =
      where_holds(fixed, [&](uint64_t i) { return plain_step(kOp, kSide, x[i], y_high) >= lo; });
  if (above.empty()) return above;
  EntrySpan below =
      where_holds(above, [&](uint64_t i) { return plain_step(kOp, kSide, x[i], y_low) <= hi; });
  return below;
}

// reaching_entries for one operator and side (with_step).
template <Operator kOp, Varying kSide>
EntryRuns reaching_entries_of(const SortedValues& fixed, const SortedValues& others, double lo,
                              double hi) {
  // The other values' spans as preimage_among searches them, and the fixed
  // values' spans by sign, along each of which the step's direction in y
  // stays the same.
  EntrySpan whole{0, others.size};
  EntrySpan other_spans[2] = {whole, {0, 0}};
  if (kOp == kDiv && kSide == Varying::kRight) {
    other_spans[0] = {0, others.zeros_begin};
    other_spans[1] = {others.zeros_end, others.size};
  }
  bool zero_fixed_divides = kOp == kDiv && kSide == Varying::kLeft;
  EntrySpan fixed_spans[3] = {
      {0, fixed.zeros_begin},
      {fixed.zeros_begin, zero_fixed_divides ? fixed.zeros_begin : fixed.zeros_end},
      {fixed.zeros_end, fixed.size}};
  EntryRuns runs;
  for (EntrySpan f : fixed_spans) {
    if (f.empty()) continue;
    EntrySpan reach{f.end, f.end};
    for (EntrySpan o : other_spans) {
      if (o.empty()) continue;
      EntrySpan r = reaching_span<kOp, kSide>(fixed.values, f, others.values, o, lo, hi);
      if (r.empty()) continue;
      // The two runs of a divisor's sides both lie in f: their hull holds
      // every entry of either, and a few more that find nothing.
      reach =
          reach.empty() ? r : EntrySpan{std::min(reach.first, r.first), std::max(reach.end, r.end)};
    }
    if (reach.empty()) continue;
    runs.first[runs.count] = reach.first;
    runs.last[runs.count] = reach.end;
    ++runs.count;
  }
  return runs;
}

}  // namespace

EntryRuns reaching_entries(const SortedValues& fixed, const SortedValues& others, Operator op,
                           Varying side, double lo, double hi) {
  return with_step(op, side, [&](auto kOp, auto kSide) {
    return reaching_entries_of<kOp, kSide>(fixed, others, lo, hi);
  });
}
