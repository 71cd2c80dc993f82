// The formula search: every arrangement of the numbers, every grouping with
// every operator row, printing each distinct formula that equals the
// answer, in the order of the evaluation-order and operator tables. The
// work is shared among threads; the lines come out as one thread prints
// them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "answer_sequence.h"
#include "arith.h"
#include "subtree_values.h"
#include "value_search.h"

/// Row count of the evaluation-order table, (n-1)!; fails above 21 numbers.
IntResult order_row_count(int64_t par_count);

/// Row count of the operator table, 4^(n-1); fails above 32 numbers.
IntResult operator_row_count(int64_t par_count);

/// Which search finds an arrangement's answers, and with how many threads.
/// Every choice prints the same lines; the choice is one of cost alone.
struct SearchChoice {
  enum class Path { kByCost, kExhaustive, kValue };
  Path path = Path::kByCost;
  /// By cost, a single arrangement of this many numbers or more is
  /// searched by value: below it the exhaustive search is as fast. Every
  /// order (-r) is searched exhaustively, which keeps its tables from one
  /// order to the next.
  int value_from_count = 11;
  /// By cost, under a count limit, the exhaustive search goes first, since
  /// the first groupings often reach the limit at once; after this many
  /// root values without reaching it, the value search takes the
  /// remaining groupings.
  uint64_t exhaustive_budget = uint64_t{1} << 31;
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

class FormulaSearch {
 public:
  /// At most 16 numbers an arrangement.
  FormulaSearch(SearchRun* run, const TableLimits& limits = {}, const SearchChoice& choice = {});
  ~FormulaSearch();

  /// Searches the numbers in their given order, or with rand_flag every
  /// distinct order of them, until the count limit is used up or the
  /// output is lost.
  void search(const std::vector<int64_t>& nums, bool rand_flag);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
