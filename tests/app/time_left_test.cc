#include "app/time_left.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The guesses of a run looked at four times a second, as the progress line
// looks, whose share at each second is share_at; the last guess made at
// or before each of the seconds asked.
std::optional<double> guess_at(double last_second, const std::function<double(double)>& share_at) {
  TimeLeft time_left;
  std::optional<double> guess;
  for (double seconds = 1; seconds <= last_second; seconds += 0.25) {
    guess = time_left.guess(share_at(seconds), seconds);
  }
  return guess;
}

TEST(TimeLeft, ASteadyRunIsGuessedRight) {
  auto steady = [](double seconds) { return seconds / 100; };
  EXPECT_FALSE(guess_at(2.5, steady));  // too soon
  std::optional<double> at_ten = guess_at(10, steady);
  ASSERT_TRUE(at_ten);
  EXPECT_NEAR(*at_ten, 90, 1e-9);
  EXPECT_NEAR(*guess_at(100, steady), 0, 1e-9);
}

TEST(TimeLeft, NoGuessBeforeAHundredthIsDone) {
  EXPECT_FALSE(guess_at(60, [](double seconds) { return seconds / 10000; }));
}

// Ten seconds of tables the share did not count, then the rest at one
// percent a second: the guess of ten minutes left at eleven seconds is
// never shown, and the run is guessed right once the rate holds.
TEST(TimeLeft, HeldBackWhileAPhaseChangesThePace) {
  auto phases = [](double seconds) { return seconds < 10 ? 0.0 : (seconds - 9) / 100; };
  for (double seconds : {11.0, 12.0, 14.0, 16.0}) {
    EXPECT_FALSE(guess_at(seconds, phases)) << seconds;
  }
  std::optional<double> late = guess_at(80, phases);
  ASSERT_TRUE(late);
  EXPECT_NEAR(*late, 80.0 / 0.71 - 80, 1e-6);
}

// A share that stands still, as in a phase that counts nothing, makes the
// whole grow with the time: no guess while it does.
TEST(TimeLeft, HeldBackWhileTheShareStandsStill) {
  auto stalled = [](double seconds) { return seconds < 20 ? seconds / 100 : 0.2; };
  ASSERT_TRUE(guess_at(19, stalled));
  EXPECT_FALSE(guess_at(30, stalled));
  EXPECT_FALSE(guess_at(60, stalled));
}

}  // namespace
