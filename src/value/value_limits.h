// How far the value search may go: its tables' budgets and the formulas a
// window holds. Settings, so tests can cut the work finely.
#pragma once

#include <cstdint>

/// The value tables of the value search: span tables and multiset tables.
struct ValueTableLimits {
  /// Numbers in the longest tabled span, kept between half the numbers and
  /// all but one; 0 chooses it by cost.
  int longest = 0;
  /// The most candidate steps one length of tables may take to build with
  /// derivations (40 bytes each while built, 8 kept), and with values alone
  /// (16 bytes each while built, 8 for each distinct value kept).
  uint64_t derivation_budget = uint64_t{1} << 24;
  uint64_t value_budget = uint64_t{1} << 27;
  /// The same for the sub-multiset tables of every order, one size at a
  /// time. Each table is built alone on its thread, so the buffers stay
  /// small and the budget bounds the time (about ten seconds on two
  /// threads); what bounds the memory is the bytes of the values kept,
  /// guessed before the size is built: for a size grown because it pays,
  /// and, more, for one up to half the numbers rounded up, below which
  /// the query recurses deepest (1..11: tables of six, 572 MB of values).
  uint64_t multiset_value_budget = uint64_t{1} << 30;
  uint64_t multiset_value_bytes = uint64_t{512} << 20;
  uint64_t multiset_half_value_bytes = uint64_t{640} << 20;
  /// The presence bits of the sub-multisets one number above the tables:
  /// the candidate steps that set them, and their bytes.
  uint64_t multiset_presence_budget = uint64_t{1} << 31;
  uint64_t multiset_presence_bytes = uint64_t{384} << 20;
};

/// How far the value search may go.
struct ValueLimits {
  ValueTableLimits tables;
  /// The most formulas a window of the search of one order holds (16
  /// bytes each); the window ends where they would pass it. Where the
  /// tables are large, fewer: the tables and a window's formulas share
  /// `window_and_tables_bytes`, a window holding at least 2^20 formulas.
  uint64_t window_formulas = uint64_t{1} << 24;
  uint64_t window_and_tables_bytes = uint64_t{768} << 20;
  /// The most formulas the search of every order at once may hold: past
  /// it, the orders go in windows; where the exhaustive search is short
  /// (eight numbers), a window may hold its share of it, the share of
  /// every order it covers, and past that the exhaustive search takes
  /// every order from that window on.
  uint64_t formula_budget_every_order = uint64_t{1} << 22;
};
