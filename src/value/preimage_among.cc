#include "value/preimage_among.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/ordered_key.h"
#include "value/monotone_search.h"
#include "value/presence_bits.h"

namespace {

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

// The entries a..b-1 of sorted values whose step lands in [lo, hi]. The
// guess is asked for only where the search has no hint and the range is
// in reach; the hint becomes where this search found its first entry.
template <typename Step, typename Guess>
void add_index_range(const SortedValues& values, size_t a, size_t b, bool up, Step step, double lo,
                     double hi, Guess guess, size_t* hint, IndexRanges* out) {
  if (a >= b) return;
  const double* v = values.values;
  auto step_at = [&](uint64_t i) { return step(v[i]); };
  auto start = [&] { return start_entry(values, a, b, *hint, guess); };
  PositionsWithin found = positions_within({a, b - 1}, up, lo, hi, step_at, start);
  if (!found.reached) return;
  *hint = found.first;
  if (found.first == found.end) return;
  out->first[out->count] = found.first;
  out->last[out->count] = found.end;
  ++out->count;
}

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
  for_each_monotone_part(kOp, kSide, x, [&](MonotonePart part) {
    // A divisor's values skip the zeros, which the table keeps together.
    size_t a = part == MonotonePart::kAboveZero ? values.zeros_end : 0;
    size_t b = part == MonotonePart::kBelowZero ? values.zeros_begin : values.size;
    size_t* hint = &hints->at[part == MonotonePart::kAboveZero ? 1 : 0];
    add_index_range(values, a, b, up, step, lo, hi, guess, hint, &out);
  });
  return out;
}

}  // namespace

IndexRanges preimage_among(const SortedValues& values, Operator op, Varying side, double x,
                           double lo, double hi, SearchHints* hints) {
  return with_step(op, side, [&](auto kOp, auto kSide) {
    return preimage_among_of<kOp, kSide>(values, x, lo, hi, hints);
  });
}
