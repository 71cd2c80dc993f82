// What every preimage search rests on: a step with a fixed operand is
// monotone in the other, so the first place along an ordered range where
// a predicate holds is found by galloping from a guess, then halving.
//
// Correct rounding is monotone, so for a fixed x the step y -> fl(x op y)
// is monotone in y: over all finite doubles for + - ×, and separately over
// the negative and the positive divisors for ÷. The ends of a preimage are
// therefore found by searching the doubles in order, with the real
// operation deciding, never by algebra on the bounds; algebra only guesses
// where to start.
#pragma once

#include <cstdint>

#include "core/operator_row.h"
#include "core/plain_step.h"

/// A range of ordered keys (ordered_key.h), or of indices of sorted
/// values, first to last included.
struct KeyRange {
  uint64_t first;
  uint64_t last;
};

/// The first key of the range where pred holds, pred being false and then
/// true along the range; last + 1 when it never holds. Gallops away from
/// the guess, then halves. Keys here are also indices of sorted values: when
/// first is 0, first - 1 wraps, and the unsigned differences still hold.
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

/// Where a step monotone along a range of positions lands in [lo, hi]:
/// from `first`, the first position not short of the range (below it for
/// a rising step), to `end`, the first beyond it. Not `reached` when the
/// step at the range's two ends shows the interval out of reach, which is
/// common, and is checked before any search.
struct PositionsWithin {
  bool reached = false;
  uint64_t first = 0;
  uint64_t end = 0;
};

/// step_at(p) is the step at position p; start() is where the search
/// starts, asked for only when the interval is in reach. A gallop from the
/// start finds the first position, then one from there the end, since
/// preimages are mostly empty or a few positions long. Always inlined:
/// as a call, its steps would be calls too, on the hottest path there is.
template <typename StepAt, typename Start>
[[gnu::always_inline]] inline PositionsWithin positions_within(KeyRange range, bool up, double lo,
                                                               double hi, StepAt step_at,
                                                               Start start) {
  double low_end = step_at(up ? range.first : range.last);
  double high_end = step_at(up ? range.last : range.first);
  if (high_end < lo || low_end > hi) return {};
  auto reached = [&](uint64_t p) { return up ? step_at(p) >= lo : step_at(p) <= hi; };
  auto beyond = [&](uint64_t p) { return up ? step_at(p) > hi : step_at(p) < lo; };
  uint64_t first = first_true(range, start(), reached);
  uint64_t end = first > range.last ? first : first_true({first, range.last}, first, beyond);
  return {true, first, end};
}

/// The parts of the varying operand's domain over which a step with x
/// fixed is monotone: all of it for + − ×, and for ÷ the divisors below
/// zero and those above, or all of it when the divisor x is not zero.
enum class MonotonePart { kWhole, kBelowZero, kAboveZero };

/// Calls search(part) for each such part, in ascending order.
template <typename Search>
void for_each_monotone_part(Operator op, Varying side, double x, Search search) {
  if (op != kDiv) {
    search(MonotonePart::kWhole);
  } else if (side == Varying::kRight) {
    search(MonotonePart::kBelowZero);
    search(MonotonePart::kAboveZero);
  } else if (x != 0) {
    search(MonotonePart::kWhole);
  }
}

/// The y that algebra says gives v: where the search starts. A zero divisor
/// gives NaN, which starts the search in the middle.
inline double inverse_guess(Operator op, Varying side, double x, double v) {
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

/// Whether the step rises with the varying operand.
inline bool increasing(Operator op, Varying side, double x) {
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
