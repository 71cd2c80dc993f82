// Preimages among a table's sorted values: the entries y for which the
// step with a fixed x lands in [lo, hi], as preimage() would give them,
// each search starting where the last one ended.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/operator_row.h"
#include "core/plain_step.h"
#include "value/sorted_values.h"

/// Index ranges [first, last) of sorted values.
struct IndexRanges {
  size_t first[2];
  size_t last[2];
  int count = 0;
};

/// Where the last search among the same values ended, per side of zero:
/// the next one starts there. Searches for x in ascending order find their
/// ranges near each other. The first starts where the values' order puts
/// the value that algebra guesses.
struct SearchHints {
  static constexpr size_t kNone = SIZE_MAX;
  size_t at[2] = {kNone, kNone};
};

/// The entries y of values for which the plain IEEE step lands in
/// [lo, hi], as preimage() would give them.
IndexRanges preimage_among(const SortedValues& values, Operator op, Varying side, double x,
                           double lo, double hi, SearchHints* hints);
