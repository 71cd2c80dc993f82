// Which way a search finds the answers, with how many threads, and how far
// each way may go. Every choice prints the same lines: the choice is one
// of cost alone, and tests use it to force a way or cut the work finely.
#pragma once

#include <cstddef>
#include <cstdint>

#include "exhaustive/subtree_limits.h"
#include "value/value_limits.h"

struct SearchChoice {
  /// By cost; the exhaustive search, order by order; the value search,
  /// order by order; the value search of every order at once (under -r;
  /// without it, the one order is searched by value).
  enum class Path { kByCost, kExhaustive, kValue, kEveryOrder };
  Path path = Path::kByCost;
  /// By cost, an arrangement of this many numbers or more is searched by
  /// value (under -r each order apart, unless every order at once pays):
  /// below it the exhaustive search is as fast.
  int value_from_count = 11;
  /// By cost, under -r with fewer numbers than value_from_count, every
  /// order is searched at once by value when the exhaustive search would
  /// scan more root values than this over all the orders, and the tables
  /// fit their budgets (the value search's); below it the exhaustive
  /// search, which writes as it goes, is as fast.
  double every_order_from_roots = 1e10;
  /// By cost, under -r from value_from_count numbers on, every order is
  /// searched at once when the distinct orders are at least this many
  /// times the sub-multisets of the numbers: each order apart costs about
  /// what the query of every order spends on each sub-multiset (eleven
  /// numbers, 990 orders among 72 sub-multisets: 19 s each apart, 11 s at
  /// once).
  double every_order_orders_per_part = 2;
  /// By cost, when the formulas of a window of orders pass its share of the
  /// value search's budget, the exhaustive search takes every order from
  /// that window on if it would scan fewer root values than this (eight
  /// numbers: about a minute), since answers that many cost about as much
  /// to write as to scan for; past it the orders are searched by value in
  /// windows.
  double every_order_windows_from_roots = 1e12;
  /// By cost, under a count limit, the exhaustive search goes first, since
  /// the first groupings often reach the limit at once; after this many
  /// root values without reaching it, over all the orders searched so far,
  /// the value search takes the remaining groupings and orders.
  uint64_t exhaustive_budget = uint64_t{1} << 31;
  SubtreeLimits subtree_tables;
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
