// Batches of answer lines, the pieces in which the threads hand answers to
// the answer sequence, and the pool their storage goes back through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "formula/formula_key.h"

/// A run of answers judged apart from the lines before them, in the
/// search's order: the piece of the answer sequence one scan hands on.
struct AnswerBatch {
  struct Line {
    size_t end;     ///< where its text ends in text
    bool recorded;  ///< whether the record of printed formulas decides it
    FormulaKey key;
  };
  uint64_t serial = 0;  ///< the arrangement's number in the run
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
