// The formula search for one arrangement of the numbers: every grouping
// with every operator row, printing each distinct formula that equals the
// answer, in the order of the evaluation-order and operator tables.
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

/// Which search finds an arrangement's answers. Both print the same lines;
/// the choice is one of cost alone.
struct SearchChoice {
  enum class Path { kByCost, kExhaustive, kValue };
  Path path = Path::kByCost;
  /// By cost, arrangements of this many numbers or more are searched by
  /// value: below it the exhaustive search is as fast.
  int value_from_count = 11;
  /// By cost, under a count limit, the exhaustive search goes first, since
  /// the first groupings often reach the limit at once; after this many
  /// root values without reaching it, the value search takes the
  /// remaining groupings.
  uint64_t exhaustive_budget = uint64_t{1} << 31;
  ValueLimits value;
};

/// Searches arrangements one after another, keeping what serves the next.
class FormulaSearch {
 public:
  /// At most 16 numbers an arrangement.
  explicit FormulaSearch(SearchRun* run, const TableLimits& limits = {},
                         const SearchChoice& choice = {});
  ~FormulaSearch();

  /// Searches the numbers par in their given order. False once the search
  /// must stop: the count limit used up, or the output lost.
  bool search_arrangement(const std::vector<int64_t>& par);

 private:
  struct Caches;
  bool search_exhaustively(AnswerSequence* answers, bool may_switch, uint64_t from_code = 0);
  bool search_by_value(AnswerSequence* answers, uint64_t from_code);

  SearchRun* run_;
  SearchChoice choice_;
  std::unique_ptr<Caches> caches_;
};
