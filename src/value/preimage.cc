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

uint64_t guess_key(double guess, KeyRange range) {
  if (guess != guess) return range.first + (range.last - range.first) / 2;
  if (guess <= value_of_key(range.first)) return range.first;
  if (guess >= value_of_key(range.last)) return range.last;
  return ordered_key(guess);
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

}  // namespace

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
