// How far a search has gone, for the progress line: a share of its work
// from 0 to 1 that only grows. The search's threads move it; another thread
// reads it.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>

/// Told how far a stretch of work has gone, as a share from 0 to 1; may be
/// called from any thread.
using ShareDone = std::function<void(double share)>;

/// Told how far a query that holds what it finds against a budget has
/// gone: the share of its work done, and the share of the budget its
/// findings take; may be called from any thread.
using QueryDone = std::function<void(double share, double budget_held)>;

class Progress {
 public:
  /// From here on, counted work moves the share from where it stands to
  /// `to` over `whole` units. Called between stretches of work, not while
  /// threads count.
  void measure(double whole, double to = 1.0) {
    base_ = share();
    span_ = std::max(0.0, std::min(to, 1.0) - base_);
    whole_ = whole > 0 ? whole : 1;
    counted_.store(0, std::memory_order_relaxed);
  }

  /// Counts work done; any thread.
  void count(uint64_t work) {
    uint64_t counted = counted_.fetch_add(work, std::memory_order_relaxed) + work;
    reach(base_ + span_ * std::min(1.0, static_cast<double>(counted) / whole_));
  }

  /// Raises the share to at least share; any thread.
  void reach(double share) {
    auto want = static_cast<uint32_t>(std::clamp(share, 0.0, 1.0) * kWhole);
    uint32_t now = parts_.load(std::memory_order_relaxed);
    while (now < want && !parts_.compare_exchange_weak(now, want, std::memory_order_relaxed)) {
    }
  }

  double share() const { return parts_.load(std::memory_order_relaxed) / double{kWhole}; }

 private:
  static constexpr uint32_t kWhole = 1000000;
  std::atomic<uint32_t> parts_{0};  ///< the share in millionths
  std::atomic<uint64_t> counted_{0};
  // Until measured, counted work moves nothing.
  double base_ = 0;
  double span_ = 0;
  double whole_ = 1;
};
