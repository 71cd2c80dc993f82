// How large the sub-multiset tables of the search of every order grow: as
// the span tables do (table_growth.h), but each size only within a budget
// of candidate steps and of bytes for the values kept.
#pragma once

#include "every_order/multiset_tables.h"
#include "value/value_limits.h"

/// Grows the tables to half the numbers, and further while that pays,
/// within the limits; false when even half the numbers, rounded down, pass
/// them (eleven distinct numbers have tables of five).
bool grow_multiset_tables(MultisetTables* tables, const ValueTableLimits& limits, int threads = 1);
