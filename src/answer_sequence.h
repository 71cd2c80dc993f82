// The answer sequence both searches feed: formulas that equal the answer,
// handed over in the search's order (grouping by first evaluation-order
// row, then operator row). Here repeats are dropped, the count limit is
// counted down and the lines are written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "arith.h"
#include "formula_key.h"
#include "grouping.h"
#include "written_alike.h"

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

/// What the sequence works out once per grouping.
struct GroupingPlan {
  Tree tree;
  KeyPlan keys;
  LeanPlan lean;
};

GroupingPlan grouping_plan(Tree tree);

/// The guarded value of the tree's formula under the operator row.
DoubleResult tree_value(const Tree& tree, uint64_t ope_index, const std::vector<double>& par);

/// The answers of one arrangement.
class AnswerSequence {
 public:
  AnswerSequence(SearchRun* run, const std::vector<int64_t>& par);

  /// Takes the next answer; false once the count limit is used up.
  bool report(const GroupingPlan& grouping, uint64_t ope_index) {
    return is_repeat(grouping, ope_index) || take(grouping, ope_index);
  }

  /// Whether the next answer repeats a line already written; when it does
  /// not, it counts as written from here on.
  bool is_repeat(const GroupingPlan& grouping, uint64_t ope_index);

  /// Takes the next answer, known not to repeat; false once the count
  /// limit is used up.
  bool take(const GroupingPlan& grouping, uint64_t ope_index);

  /// Writes the lines taken since the last call; false when output is lost.
  bool print_lines();

  /// The values of the arrangement's numbers.
  const std::vector<double>& par() const { return par_; }
  double answer() const { return answer_; }
  /// Whether no sum, difference or product of the numbers can round.
  bool exact_without_division() const { return exact_without_division_; }

 private:
  SearchRun* run_;
  std::vector<std::string> numbers_;  ///< as written in formulas
  std::vector<double> par_;
  double answer_;
  std::string answer_suffix_;
  bool exact_without_division_;
  /// Printed formulas that an earlier grouping writes alike without giving
  /// the answer: only a record tells their repeats.
  FormulaKeySet printed_;
  Tree first_;  ///< scratch for the first grouping written alike
  std::string lines_;
};
