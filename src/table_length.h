// How long the tabled spans of the value search grow: at least half the
// numbers, so that one side of every split of a longer span is tabled; one
// number longer at a time while the tables cost less than the searches
// they save, as far as the budgets allow.
#pragma once

#include <cstdint>

#include "span_tables.h"

struct TableLimitsByValue {
  /// Numbers in the longest tabled span, kept between half the numbers and
  /// all but one; 0 chooses it by cost.
  int longest = 0;
  /// The most candidate steps one length of tables may take to build with
  /// derivations (40 bytes each while built, 8 kept), and with values alone
  /// (16 bytes each while built, 8 for each distinct value kept).
  uint64_t derivation_budget = uint64_t{1} << 24;
  uint64_t value_budget = uint64_t{1} << 27;
};

/// Builds the tables of the spans of n numbers, up to the length chosen,
/// on up to threads threads.
void grow_tables(SpanTables* tables, int n, const TableLimitsByValue& limits, int threads = 1);
