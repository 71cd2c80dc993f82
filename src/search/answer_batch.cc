#include "search/answer_batch.h"

namespace {

// Spares beyond these many, or grown past this size, are freed.
const size_t kMostSpareBatches = 256;
const size_t kMostSpareBytes = size_t{1} << 18;

}  // namespace

AnswerBatch BatchPool::take() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (spares_.empty()) return {};
  AnswerBatch batch = std::move(spares_.back());
  spares_.pop_back();
  return batch;
}

void BatchPool::give(AnswerBatch batch) {
  if (batch.bytes() > kMostSpareBytes) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (spares_.size() < kMostSpareBatches) spares_.push_back(std::move(batch));
}
