// Which values of one table may reach a range when stepped with some
// value of another: a bound, found by bisection, that spares the preimage
// searches of the rest.
#pragma once

#include <cstddef>

#include "core/operator_row.h"
#include "core/plain_step.h"
#include "value/sorted_values.h"

/// Runs [first, last) of entries of sorted values, ascending and apart:
/// one at most for the negative values, the zero and the positive ones.
struct EntryRuns {
  size_t first[3];
  size_t last[3];
  int count = 0;
};

/// The entries x of fixed values whose step with some entry of others may
/// land in [lo, hi]: a cheap bound, found by bisection, on the entries
/// for which preimage_among(others, op, side, x, lo, hi) is not empty.
/// Every entry left out has an empty preimage.
EntryRuns reaching_entries(const SortedValues& fixed, const SortedValues& others, Operator op,
                           Varying side, double lo, double hi);
