/*
 * Searches the ordered keys of doubles, so halving steps over representable values, not real
 * distances. Each monotone part of the varying operand's domain is searched by itself, from an
 * algebraic guess, and adds at most one range.
 */
#include "value/preimage.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/ordered_key.h"
#include "value/monotone_search.h"

namespace {

const double kMax = std::numeric_limits<double>::max();
const double kTiny = std::numeric_limits<double>::denorm_min();
const uint64_t kLowest = ordered_key(-kMax);
const uint64_t kHighest = ordered_key(kMax);

// NaN fails every ordered comparison, so it is caught first; clamping keeps the first probe inside
// the domain.
uint64_t guess_key(double guess, KeyRange range) {
  if (guess != guess) return range.first + (range.last - range.first) / 2;
  if (guess <= value_of_key(range.first)) return range.first;
  if (guess >= value_of_key(range.last)) return range.last;
  return ordered_key(guess);
}

// The part of the finite doubles, nonzero for a divisor, where y varies.
KeyRange domain_of(MonotonePart part) {
  switch (part) {
    case MonotonePart::kBelowZero:
      return {kLowest, ordered_key(-kTiny)};
    case MonotonePart::kAboveZero:
      return {ordered_key(kTiny), kHighest};
    case MonotonePart::kWhole:
      break;
  }
  return {kLowest, kHighest};
}

void add_range(Operator op, Varying side, double x, double lo, double hi, KeyRange domain,
               Preimage* out) {
  bool up = increasing(op, side, x);
  auto step_at = [op, side, x](uint64_t key) { return plain_step(op, side, x, value_of_key(key)); };
  // A rising step enters the interval at lo, a falling one at hi: 5 - y in [1, 2] starts from 3
  // and ends at 4.
  auto start = [&] { return guess_key(inverse_guess(op, side, x, up ? lo : hi), domain); };
  PositionsWithin found = positions_within(domain, up, lo, hi, step_at, start);
  // Equal ends mean the interval is out of reach or the step jumps over it.
  if (found.first < found.end) {
    out->ranges[out->count++] = {value_of_key(found.first), value_of_key(found.end - 1)};
  }
}

}  // namespace

Preimage preimage(Operator op, Varying side, double x, double lo, double hi) {
  Preimage out;
  for_each_monotone_part(op, side, x, [&](MonotonePart part) {
    add_range(op, side, x, lo, hi, domain_of(part), &out);
  });
  return out;
}
