#include "value/preimage.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/ordered_key.h"

// Correct rounding is monotone, so for a fixed x the step y -> fl(x op y)
// is monotone in y: over all finite doubles for + - ×, and separately over
// the negative and the positive divisors for ÷. The ends of a preimage are
// therefore found by searching the doubles in order, with the real
// operation deciding, never by algebra on the bounds; algebra only guesses
// where to start.

namespace {

const double kMax = std::numeric_limits<double>::max();
const double kTiny = std::numeric_limits<double>::denorm_min();
const uint64_t kLowest = ordered_key(-kMax);
const uint64_t kHighest = ordered_key(kMax);

struct KeyRange {
  uint64_t first;
  uint64_t last;
};

uint64_t guess_key(double guess, KeyRange range) {
  if (guess != guess) return range.first + (range.last - range.first) / 2;
  if (guess <= value_of_key(range.first)) return range.first;
  if (guess >= value_of_key(range.last)) return range.last;
  return ordered_key(guess);
}

// The first key of the range where pred holds, pred being false and then
// true along the range; last + 1 when it never holds. Gallops away from
// the guess, then halves. Keys here are also indices of sorted values: when
// first is 0, first - 1 wraps, and the unsigned differences still hold.
template <typename Pred>
uint64_t first_true(KeyRange range, uint64_t guess, Pred pred) {
  uint64_t below;  // pred fails here, or below == first - 1
  uint64_t above;  // pred holds here, or above == last + 1
  uint64_t step = 1;
  const uint64_t kLargestStep = uint64_t{1} << 62;
  if (pred(guess)) {
    above = guess;
    for (;;) {
      if (above - range.first < step) {
        below = range.first - 1;
        break;
      }
      if (!pred(above - step)) {
        below = above - step;
        break;
      }
      above -= step;
      if (step < kLargestStep) step *= 2;
    }
  } else {
    below = guess;
    for (;;) {
      if (range.last - below < step) {
        above = range.last + 1;
        break;
      }
      if (pred(below + step)) {
        above = below + step;
        break;
      }
      below += step;
      if (step < kLargestStep) step *= 2;
    }
  }
  while (above - below > 1) {
    uint64_t mid = below + (above - below) / 2;
    if (pred(mid)) {
      above = mid;
    } else {
      below = mid;
    }
  }
  return above;
}

// The y that algebra says gives v: where the search starts. A zero divisor
// gives NaN, which starts the search in the middle.
double inverse_guess(Operator op, Varying side, double x, double v) {
  bool right = side == Varying::kRight;
  switch (op) {
    case kAdd:
      return v - x;
    case kSub:
      return right ? x - v : v + x;
    case kMul:
      return divide(v, x);
    case kDiv:
      break;
  }
  return right ? divide(x, v) : v * x;
}

bool increasing(Operator op, Varying side, double x) {
  bool right = side == Varying::kRight;
  switch (op) {
    case kAdd:
      return true;
    case kSub:
      return !right;
    case kMul:
      return x >= 0;
    case kDiv:
      break;
  }
  return right ? x < 0 : x > 0;
}

void add_range(Operator op, Varying side, double x, double lo, double hi, KeyRange domain,
               Preimage* out) {
  auto step = [op, side, x](uint64_t key) { return plain_step(op, side, x, value_of_key(key)); };
  // Targets out of the step's reach are common: checked at the domain's
  // ends first, before any search.
  bool up = increasing(op, side, x);
  double low_end = step(up ? domain.first : domain.last);
  double high_end = step(up ? domain.last : domain.first);
  if (high_end < lo || low_end > hi) return;
  uint64_t first;
  uint64_t end;
  if (up) {
    first = first_true(domain, guess_key(inverse_guess(op, side, x, lo), domain),
                       [&](uint64_t k) { return step(k) >= lo; });
    end =
        first_true(domain, std::min(first, domain.last), [&](uint64_t k) { return step(k) > hi; });
  } else {
    first = first_true(domain, guess_key(inverse_guess(op, side, x, hi), domain),
                       [&](uint64_t k) { return step(k) <= hi; });
    end =
        first_true(domain, std::min(first, domain.last), [&](uint64_t k) { return step(k) < lo; });
  }
  if (first < end) out->ranges[out->count++] = {value_of_key(first), value_of_key(end - 1)};
}

// The entries of a whole stride from v on that are below the guess,
// counted two at a time: the compiler keeps the plain loop's compares
// one after another.
size_t count_below(const double* v, double guess) {
  using Pair = double __attribute__((vector_size(16)));
  using Counts = int64_t __attribute__((vector_size(16)));
  Pair g = {guess, guess};
  Counts below = {0, 0};
  for (size_t i = 0; i < kSampleStride; i += 2) {
    Pair pair;
    std::memcpy(&pair, v + i, sizeof pair);
    below -= pair < g;  // a true lane is -1
  }
  return static_cast<size_t>(below[0] + below[1]);
}

// The first entry of sorted values not below the guess: among the
// samples first, then among the entries between two of them.
size_t entry_of(const SortedValues& values, double guess) {
  const double* v = values.values;
  if (!values.samples) return std::lower_bound(v, v + values.size, guess) - v;
  const double* s = values.samples;
  size_t count = (values.size + kSampleStride - 1) / kSampleStride;
  size_t k = std::lower_bound(s, s + count, guess) - s;
  if (k == 0) return 0;
  // Entry (k - 1) stride is below the guess, entry k stride is not. The
  // entries between are counted, not halved: their cache lines are then
  // fetched at once, not one after another.
  size_t first = (k - 1) * kSampleStride;
  if (first + kSampleStride <= values.size) return first + count_below(v + first, guess);
  size_t below = first;
  for (size_t i = first; i < values.size; ++i) below += v[i] < guess;
  return below;
}

// Where a search among the entries a..b-1 starts: the hint, or where the
// guessed value stands among them, found by comparisons alone, without
// the steps a gallop from afar would take.
template <typename Guess>
size_t start_entry(const SortedValues& values, size_t a, size_t b, size_t hint, Guess make_guess) {
  if (hint != SearchHints::kNone) return std::clamp(hint, a, b - 1);
  double guess = make_guess();
  if (guess != guess) return a + (b - a) / 2;
  return std::clamp(entry_of(values, guess), a, b - 1);
}

// The same search over the entries a..b-1 of sorted values: a gallop from
// the start for the first entry in reach, then one from there for the
// last, since ranges are mostly empty or a few entries long. The guess is
// asked for only where the search has no hint and the range is in reach.
template <typename Step, typename Guess>
void add_index_range(const SortedValues& values, size_t a, size_t b, bool up, Step step, double lo,
                     double hi, Guess guess, size_t* hint, IndexRanges* out) {
  if (a >= b) return;
  const double* v = values.values;
  double low_end = step(v[up ? a : b - 1]);
  double high_end = step(v[up ? b - 1 : a]);
  if (high_end < lo || low_end > hi) return;
  auto before = [&](size_t i) { return up ? step(v[i]) < lo : step(v[i]) > hi; };
  auto within = [&](size_t i) {
    double r = step(v[i]);
    return r >= lo && r <= hi;
  };
  KeyRange entries{a, b - 1};
  size_t first = first_true(entries, start_entry(values, a, b, *hint, guess),
                            [&](uint64_t i) { return !before(i); });
  *hint = first;
  if (first == b || !within(first)) return;
  out->first[out->count] = first;
  out->last[out->count] = first_true({first, b - 1}, first, [&](uint64_t i) { return !within(i); });
  ++out->count;
}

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

namespace {

// Whether the values' presence bits tell that no entry's step lands in
// [lo, hi]. Algebra guesses the preimage's two ends; they are widened a
// little, and the real step, monotone between them, must land outside the
// range at both: then every y in the preimage lies between them, and so
// does its nearest float. No value has one of the few floats there whose
// bits are clear. Where anything is doubtful, the answer is no.
template <Operator kOp, Varying kSide>
bool surely_none(const SortedValues& values, double x, double lo, double hi) {
  // A wider gap between the floats asks more bits than a search costs.
  constexpr uint32_t kMostFloats = 4;
  double a = inverse_guess(kOp, kSide, x, lo);
  double b = inverse_guess(kOp, kSide, x, hi);
  if (!(std::isfinite(a) && std::isfinite(b))) return false;
  if (a > b) std::swap(a, b);
  // Far below the floats' gap, and above the guesses' errors unless they
  // cancel, which the step's check below then finds.
  const double kWidening = std::bit_cast<double>(uint64_t{0x3e10000000000000});  // 2^-30
  double d = std::max(std::fabs(a), std::fabs(b)) * kWidening;
  double below = a - d;
  double above = b + d;
  if (!(std::isfinite(below) && std::isfinite(above))) return false;
  // A divisor's step is monotone over one side of zero only.
  if (kOp == kDiv && kSide == Varying::kRight && !(below > 0 || above < 0)) return false;
  double at_below = plain_step(kOp, kSide, x, below);
  double at_above = plain_step(kOp, kSide, x, above);
  bool outside =
      increasing(kOp, kSide, x) ? at_below < lo && at_above > hi : at_below > hi && at_above < lo;
  if (!outside) return false;
  uint32_t first = ordered_float_key(nearest_float(below));
  uint32_t last = ordered_float_key(nearest_float(above));
  if (last - first >= kMostFloats) return false;
  for (uint32_t key = first;; ++key) {
    if (presence_set(values.presence, presence_bit(key, values.presence_shift))) return false;
    if (key == last) return true;
  }
}

// preimage_among for one operator and side (with_step).
template <Operator kOp, Varying kSide>
IndexRanges preimage_among_of(const SortedValues& values, double x, double lo, double hi,
                              SearchHints* hints) {
  IndexRanges out;
  // A search with a hint starts near its entries, and one costs less than
  // the bits.
  bool no_hint = hints->at[0] == SearchHints::kNone && hints->at[1] == SearchHints::kNone;
  if (values.presence && no_hint && surely_none<kOp, kSide>(values, x, lo, hi)) return out;
  auto step = [x](double y) { return plain_step(kOp, kSide, x, y); };
  bool up = increasing(kOp, kSide, x);
  // The guess costs a division for some steps: made once, and only when a
  // search needs it.
  double made = 0;
  bool guessed = false;
  auto guess = [&] {
    if (!guessed) made = inverse_guess(kOp, kSide, x, up ? lo : hi);
    guessed = true;
    return made;
  };
  if constexpr (kOp != kDiv) {
    add_index_range(values, 0, values.size, up, step, lo, hi, guess, &hints->at[0], &out);
  } else if constexpr (kSide == Varying::kRight) {
    add_index_range(values, 0, values.zeros_begin, up, step, lo, hi, guess, &hints->at[0], &out);
    add_index_range(values, values.zeros_end, values.size, up, step, lo, hi, guess, &hints->at[1],
                    &out);
  } else if (x != 0) {
    add_index_range(values, 0, values.size, up, step, lo, hi, guess, &hints->at[0], &out);
  }
  return out;
}

}  // namespace

IndexRanges preimage_among(const SortedValues& values, Operator op, Varying side, double x,
                           double lo, double hi, SearchHints* hints) {
  return with_step(op, side, [&](auto kOp, auto kSide) {
    return preimage_among_of<kOp, kSide>(values, x, lo, hi, hints);
  });
}

Preimage preimage(Operator op, Varying side, double x, double lo, double hi) {
  Preimage out;
  if (op != kDiv) {
    add_range(op, side, x, lo, hi, {kLowest, kHighest}, &out);
  } else if (side == Varying::kRight) {
    add_range(op, side, x, lo, hi, {kLowest, ordered_key(-kTiny)}, &out);
    add_range(op, side, x, lo, hi, {ordered_key(kTiny), kHighest}, &out);
  } else if (x != 0) {
    add_range(op, side, x, lo, hi, {kLowest, kHighest}, &out);
  }
  return out;
}
