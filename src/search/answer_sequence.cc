/*
 * Cuts repeated formulas out of each batch, stops at the count limit and passes what remains to
 * the printer in one call.
 */
#include "search/answer_sequence.h"

// The lines kept are mostly consecutive: they are written straight from
// the batch, and copied only around the ones dropped.
bool AnswerSequence::take(const AnswerBatch& batch) {
  if (batch.serial != serial_) {
    serial_ = batch.serial;
    printed_ = {};
  }
  size_t kept_from = 0;
  size_t end = 0;
  uint64_t lines = 0;
  bool go_on = true;
  for (const AnswerBatch::Line& line : batch.lines) {
    size_t start = end;
    end = line.end;
    if (line.recorded && !insert_key(&printed_, line.key)) {
      // With lines ending at 10, 20 and 30 and the second dropped, this copies bytes 0 to 10, and
      // rest becomes 20 to 30.
      kept_.append(batch.text, kept_from, start - kept_from);
      kept_from = end;
      continue;
    }
    ++lines;
    if (count_left_ > 0 && --count_left_ == 0) {
      go_on = false;
      break;
    }
  }
  std::string_view rest(batch.text.data() + kept_from, end - kept_from);
  bool printed;
  if (kept_.empty()) {
    printed = print(rest);
  } else {
    kept_ += rest;
    printed = print(kept_);
    kept_.clear();
  }
  if (printed) lines_printed_ += lines;
  return printed && go_on;
}

bool AnswerSequence::print(std::string_view lines) {
  // A batch whose lines were all dropped counts as printed, without a call to the printer.
  bool printed = lines.empty() || print_(lines);
  if (!printed) output_lost_ = true;
  return printed;
}
