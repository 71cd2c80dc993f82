// The formula search for one arrangement of the numbers: every grouping
// with every operator row, printing each distinct formula that equals the
// answer, in the order of the evaluation-order and operator tables.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "arith.h"
#include "subtree_values.h"

/// Row count of the evaluation-order table, (n-1)!; fails above 21 numbers.
IntResult order_row_count(int64_t par_count);

/// Row count of the operator table, 4^(n-1); fails above 32 numbers.
IntResult operator_row_count(int64_t par_count);

/// What a search is asked, and where its lines go.
struct SearchRun {
  int64_t ans;
  bool com_flag;
  int64_t max_count;  ///< counted down per printed line; negative means no limit
  /// Takes one or more answer lines, each ended by a line feed, found in
  /// the same scan; returns false when they could not be written.
  std::function<bool(std::string_view)> print;
  bool output_lost = false;  ///< set once print has failed; nothing more is searched
};

/// Searches arrangements one after another, keeping what serves the next.
class FormulaSearch {
 public:
  /// At most 16 numbers an arrangement.
  explicit FormulaSearch(SearchRun* run, const TableLimits& limits = {});
  ~FormulaSearch();

  /// Searches the numbers par in their given order. False once the search
  /// must stop: the count limit used up, or the output lost.
  bool search_arrangement(const std::vector<int64_t>& par);

 private:
  struct Caches;
  SearchRun* run_;
  std::unique_ptr<Caches> caches_;
};
