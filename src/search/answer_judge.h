// Judging answers one at a time, apart from the lines before them: whether
// an answer surely repeats an earlier line, and if not, its line. Every
// thread has its own judge; what depends on the lines before is the answer
// sequence's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/grouping.h"
#include "formula/formula.h"
#include "formula/grouping_plan.h"
#include "search/answer_batch.h"

class AnswerJudge {
 public:
  AnswerJudge(int64_t ans, bool com_flag, const std::vector<int64_t>& par, uint64_t serial);

  /// Adds the answer's line to batch, unless it surely repeats an earlier
  /// line; returns whether it did.
  bool judge(const GroupingPlan& grouping, uint64_t ope_index, AnswerBatch* batch);

  uint64_t serial() const { return serial_; }
  /// A batch for this arrangement's answers, in storage that may be reused.
  AnswerBatch batch(AnswerBatch storage = {}) const {
    storage.serial = serial_;
    storage.text.clear();
    storage.lines.clear();
    return storage;
  }

  /// The values of the arrangement's numbers.
  const std::vector<double>& par() const { return par_; }
  double answer() const { return answer_; }
  /// Whether no sum, difference or product of the numbers can round.
  bool products_stay_exact() const { return products_stay_exact_; }

 private:
  uint64_t serial_;
  bool com_flag_;
  NumberTexts numbers_;  ///< as written in formulas
  std::vector<double> par_;
  double answer_;
  std::string answer_suffix_;
  bool products_stay_exact_;
  Tree first_;  ///< scratch for the first grouping written alike
};
