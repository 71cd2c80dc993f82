#include "app/time_left.h"

#include <algorithm>

namespace {

// No guess before this share is done and this much time has passed.
constexpr double kGuessFromShare = 0.01;
constexpr double kGuessFromSeconds = 3.0;
// A guess is steady when the guesses of the last stretch, a fifth of the
// time so far and at least this long, lie within this factor of one
// another. A share that stands still over the stretch spreads them by
// 1.25, more than this, so a phase that counts nothing holds it back.
constexpr double kLeastStretchSeconds = 2.0;
constexpr double kSteadyFactor = 1.2;

}  // namespace

std::optional<double> TimeLeft::guess(double share, double seconds) {
  share = std::min(share, 1.0);
  if (share < kGuessFromShare) {
    looks_.clear();
    return std::nullopt;
  }
  double whole = seconds / share;
  looks_.push_back({seconds, whole});
  double stretch = std::max(kLeastStretchSeconds, seconds / 5);
  while (looks_.size() > 1 && looks_[1].seconds <= seconds - stretch) looks_.pop_front();
  if (seconds < kGuessFromSeconds || looks_.front().seconds > seconds - stretch) {
    return std::nullopt;
  }
  auto [least, most] = std::minmax_element(
      looks_.begin(), looks_.end(), [](const Look& a, const Look& b) { return a.whole < b.whole; });
  if (most->whole > kSteadyFactor * least->whole) return std::nullopt;
  return std::max(0.0, whole - seconds);
}
