// Which way a search finds the answers, with how many threads, and how far
// each way may go. Every choice prints the same lines: the choice is one
// of cost alone, and tests use it to force a way or cut the work finely.
#pragma once

#include <cstddef>
#include <cstdint>

/// The subtree tables of the exhaustive search.
struct TableLimits {
  /// Tables up to this size are computed whole and kept; larger ones are
  /// computed in pieces, as far as they are asked for.
  uint64_t materialize_max = uint64_t{1} << 20;
  /// Small tables are few (those of up to six numbers) and always kept;
  /// larger ones share the budget, in bytes. Measured, a budget of a few
  /// times the largest table the search keeps whole does best: tables kept
  /// longer serve seldom, and memory beyond the processor's caches costs
  /// more than computing them again.
  uint64_t small_table_max = uint64_t{1} << 10;
  uint64_t large_table_budget = uint64_t{2} << 20;
  /// The root is searched this many operator rows at a time, so that an
  /// answer is printed soon after it is reached and memory stays small.
  uint64_t root_piece = uint64_t{1} << 16;
};

/// The span tables of the value search.
struct TableLimitsByValue {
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
  /// small and the budget bounds the time (some seconds); what bounds the
  /// memory is the bytes of the values kept, guessed before the size is
  /// built.
  uint64_t every_order_value_budget = uint64_t{1} << 29;
  uint64_t every_order_value_bytes = uint64_t{512} << 20;
};

/// How far the value search may go.
struct ValueLimits {
  TableLimitsByValue tables;
  /// The most formulas a window of the search of one order holds (16
  /// bytes each); the window ends where they would pass it. Where the
  /// tables are large, fewer: the tables and a window's formulas share
  /// `window_and_tables_bytes`, a window holding at least 2^20 formulas.
  uint64_t window_formulas = uint64_t{1} << 24;
  uint64_t window_and_tables_bytes = uint64_t{768} << 20;
  /// The most formulas the search of every order at once may hold: past
  /// it, the orders go in windows, or with eight numbers the exhaustive
  /// search takes them all.
  uint64_t formula_budget_every_order = uint64_t{1} << 22;
};

struct SearchChoice {
  /// By cost; the exhaustive search, order by order; the value search,
  /// order by order; the value search of every order at once (under -r;
  /// without it, the one order is searched by value).
  enum class Path { kByCost, kExhaustive, kValue, kEveryOrder };
  Path path = Path::kByCost;
  /// By cost, an arrangement of this many numbers or more is searched by
  /// value, each order of them apart under -r: below it the exhaustive
  /// search is as fast.
  int value_from_count = 11;
  /// By cost, under -r with fewer numbers than value_from_count, every
  /// order is searched at once by value when the exhaustive search would
  /// scan more root values than this over all the orders, and the tables
  /// fit their budgets (the value search's); below it the exhaustive
  /// search, which writes as it goes, is as fast.
  double every_order_from_roots = 1e10;
  /// By cost, when the formulas of every order pass the value search's
  /// budget, the exhaustive search takes every order if it would scan fewer
  /// root values than this (eight numbers: about a minute), since answers
  /// that many cost about as much to write as to scan for; past it the
  /// orders are searched by value in windows.
  double every_order_windows_from_roots = 1e12;
  /// By cost, under a count limit, the exhaustive search goes first, since
  /// the first groupings often reach the limit at once; after this many
  /// root values without reaching it, over all the orders searched so far,
  /// the value search takes the remaining groupings and orders.
  uint64_t exhaustive_budget = uint64_t{1} << 31;
  TableLimits tables;
  ValueLimits value;
  /// Threads, and how the work is cut for them (tests make the pieces tiny).
  int threads = 1;
  /// Root values a task of the exhaustive search covers, at least one
  /// grouping: a few milliseconds, long enough that handing tasks out costs
  /// nothing, short enough to share out evenly.
  uint64_t roots_per_task = uint64_t{1} << 22;
  /// Found formulas of the value search judged per task.
  size_t found_per_task = size_t{1} << 14;
  /// Tasks a thread may run ahead of the lines being written: enough that
  /// a slow grouping does not hold the others up.
  size_t tasks_ahead_per_thread = 64;
  /// Answer lines held for tasks ahead of the one being written, in bytes.
  size_t held_bytes = size_t{64} << 20;
};
