// The answer sequence both searches feed: formulas that equal the answer,
// handed over in the search's order (grouping by first evaluation-order
// row, then operator row). Here repeats are dropped, the count limit is
// counted down and the lines are written.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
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

/// A run of answers judged apart from the lines before them, in the
/// search's order: the piece of the answer sequence one scan hands on.
struct AnswerBatch {
  struct Line {
    size_t end;     ///< where its text ends in text
    bool recorded;  ///< whether the record of printed formulas decides it
    FormulaKey key;
  };
  uint64_t arrangement = 0;  ///< numbers the arrangements of a run
  std::string text;          ///< the lines, back to back
  std::vector<Line> lines;

  bool empty() const { return lines.empty(); }
  size_t bytes() const { return text.capacity() + lines.capacity() * sizeof(Line); }
};

/// Storage of batches, handed back by the thread that writes them to the
/// threads that fill them: memory freed by another thread than the one that
/// took it costs the allocator dearly.
class BatchPool {
 public:
  /// Storage for a batch: a spare, or new.
  AnswerBatch take();
  /// Keeps the storage of a batch written, unless it grew large.
  void give(AnswerBatch batch);

 private:
  std::mutex mutex_;
  std::vector<AnswerBatch> spares_;
};

/// Judges the answers of one arrangement, each apart from the others:
/// whether it surely repeats an earlier line, and if not, its line. Every
/// thread has its own.
class AnswerJudge {
 public:
  AnswerJudge(const SearchRun& run, const std::vector<int64_t>& par, uint64_t arrangement);

  /// Adds the answer's line to batch, unless it surely repeats an earlier
  /// line; returns whether it did.
  bool judge(const GroupingPlan& grouping, uint64_t ope_index, AnswerBatch* batch);

  uint64_t arrangement() const { return arrangement_; }
  /// A batch for this arrangement's answers, in storage that may be reused.
  AnswerBatch batch(AnswerBatch storage = {}) const {
    storage.arrangement = arrangement_;
    storage.text.clear();
    storage.lines.clear();
    return storage;
  }

  /// The values of the arrangement's numbers.
  const std::vector<double>& par() const { return par_; }
  double answer() const { return answer_; }
  /// Whether no sum, difference or product of the numbers can round.
  bool exact_without_division() const { return exact_without_division_; }

 private:
  uint64_t arrangement_;
  bool com_flag_;
  std::vector<std::string> numbers_;  ///< as written in formulas
  std::vector<double> par_;
  double answer_;
  std::string answer_suffix_;
  bool exact_without_division_;
  Tree first_;  ///< scratch for the first grouping written alike
};

/// The answer sequence of a run: batches go in, in the search's order;
/// there the repeats that only a record tells are dropped, the count limit
/// is counted down and the lines are written. One thread feeds it.
class AnswerSequence {
 public:
  explicit AnswerSequence(SearchRun* run) : run_(run) {}

  /// False once the search must stop: the count limit used up, or the
  /// output lost.
  bool take(const AnswerBatch& batch);

 private:
  bool print(std::string_view lines);

  SearchRun* run_;
  uint64_t arrangement_ = UINT64_MAX;
  /// Printed formulas of the arrangement that an earlier grouping writes
  /// alike without giving the answer: only a record tells their repeats.
  FormulaKeySet printed_;
  std::string lines_;  ///< lines kept from around those dropped
};
