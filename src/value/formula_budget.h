// The formulas the threads of a query hold, counted against one budget.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

/// Thrown when the formulas held pass the budget.
struct TooManyFormulas {};

/// Formulas held by one thread, counted against the budget that the
/// threads share. The count is settled with the shared one in steps, so
/// that the threads seldom touch the same memory; the budget may be passed
/// by a step a thread before it is seen.
class FormulaBudget {
 public:
  FormulaBudget(std::atomic<int64_t>* shared, uint64_t budget)
      : shared_(shared),
        budget_(static_cast<int64_t>(std::min<uint64_t>(budget, INT64_MAX / 2))),
        step_(std::clamp<int64_t>(budget_ / 64, 1, 1024)) {}

  void add(int64_t count) {
    pending_ += count;
    if (pending_ >= step_ || pending_ <= -step_) settle();
  }

 private:
  void settle() {
    int64_t total = shared_->fetch_add(pending_, std::memory_order_relaxed) + pending_;
    pending_ = 0;
    if (total > budget_) throw TooManyFormulas{};
  }

  std::atomic<int64_t>* shared_;
  int64_t budget_;
  int64_t step_;
  int64_t pending_ = 0;
};
