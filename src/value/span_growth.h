// How long the tabled spans of the value search grow: at least half the
// numbers, so that one side of every split of a longer span is tabled; one
// number longer at a time while the tables cost less than the searches
// they save, as far as the budgets allow.
#pragma once

#include <cstdint>

#include "value/span_tables.h"
#include "value/value_limits.h"

/// Builds the tables of the spans of n numbers, up to the length chosen,
/// on up to threads threads.
void grow_span_tables(SpanTables* tables, int n, const ValueTableLimits& limits, int threads = 1);
