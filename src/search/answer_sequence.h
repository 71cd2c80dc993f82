// The answer sequence both searches feed: batches of answers, handed over
// in the search's order (grouping by first evaluation-order row, then
// operator row). Here the repeats that only a record tells are dropped,
// the count limit is counted down and the lines are written, and nowhere
// else. One thread feeds it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "formula/formula_key.h"
#include "search/answer_batch.h"
#include "search/search_request.h"

class AnswerSequence {
 public:
  /// Writes through print, at most max_count lines (negative: no limit).
  AnswerSequence(LinePrinter print, int64_t max_count)
      : print_(std::move(print)), count_left_(max_count) {}

  /// False once the search must stop: the count limit used up, or the
  /// output lost.
  bool take(const AnswerBatch& batch);

  /// Whether nothing more may be printed.
  bool done() const { return count_left_ == 0 || output_lost_; }
  /// Whether a count limit is set.
  bool limited() const { return count_left_ >= 0; }
  /// Lines that may still print under the limit.
  int64_t count_left() const { return count_left_; }
  uint64_t lines() const { return lines_printed_; }
  bool output_lost() const { return output_lost_; }

 private:
  bool print(std::string_view lines);

  LinePrinter print_;
  int64_t count_left_;  ///< counted down per printed line; negative means no limit
  bool output_lost_ = false;
  uint64_t lines_printed_ = 0;
  uint64_t serial_ = UINT64_MAX;  ///< of the arrangement last taken
  /// Printed formulas of the arrangement that an earlier grouping writes
  /// alike without giving the answer: only a record tells their repeats.
  FormulaKeySet printed_;
  std::string kept_;  ///< lines kept from around those dropped
};
