// The guess of the time a search has left, for the progress line: from the
// share done and the time so far, shown only once it holds steady, since a
// search whose phases run at different speeds makes wild guesses at first.
#pragma once

#include <deque>
#include <optional>

class TimeLeft {
 public:
  /// Told the share done and the seconds so far at each look, in time
  /// order; the seconds left, or nothing while no steady guess can be made.
  std::optional<double> guess(double share, double seconds);

 private:
  struct Look {
    double seconds;
    double whole;  ///< the run's length as guessed then
  };
  std::deque<Look> looks_;  ///< those of the last stretch, oldest first
};
