// The formula search for one arrangement of the numbers: every grouping
// with every operator row, printing each distinct formula that equals the
// answer, in the order of the evaluation-order and operator tables.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "arith.h"
#include "formula_key.h"
#include "grouping.h"
#include "subtree_values.h"

/// Row count of the evaluation-order table, (n-1)!; fails above 21 numbers.
IntResult order_row_count(int64_t par_count);

/// Row count of the operator table, 4^(n-1); fails above 32 numbers.
IntResult operator_row_count(int64_t par_count);

/// A grouping with what the search works out for it once.
struct Grouping {
  Tree tree;
  KeyPlan plan;
  std::vector<int> shapes;
};

struct SearchRun {
  int64_t ans;
  bool com_flag;
  int64_t max_count;  ///< counted down per printed line; negative means no limit
  /// Takes one or more answer lines, each ended by a line feed, found in
  /// the same scan.
  std::function<void(std::string_view)> print;
  SubtreeValues values = {};  ///< kept across arrangements of the run
  /// For small counts of numbers, every grouping, kept across arrangements.
  std::vector<Grouping> groupings = {};
};

/// Searches the numbers par in their given order.
void search_arrangement(const std::vector<int64_t>& par, SearchRun* run);
