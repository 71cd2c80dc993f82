#include "threads/progress.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(Progress, CountsMoveTheShareToWhereItWasMeasuredFor) {
  Progress progress;
  progress.count(5);  // unmeasured: moves nothing
  EXPECT_EQ(progress.share(), 0);
  progress.measure(10, 0.5);
  progress.count(4);
  EXPECT_NEAR(progress.share(), 0.2, 1e-6);
  progress.count(100);  // past the whole: held at its end
  EXPECT_NEAR(progress.share(), 0.5, 1e-6);
  progress.measure(4);  // the rest, from where it stands
  progress.count(2);
  EXPECT_NEAR(progress.share(), 0.75, 1e-6);
}

TEST(Progress, NeverGoesBackNorPastTheWhole) {
  Progress progress;
  progress.reach(0.6);
  progress.reach(0.3);
  EXPECT_NEAR(progress.share(), 0.6, 1e-6);
  progress.measure(10, 0.2);  // a stretch measured below where it stands
  progress.count(10);
  EXPECT_NEAR(progress.share(), 0.6, 1e-6);
  progress.reach(7);
  EXPECT_EQ(progress.share(), 1);
}

TEST(Progress, ThreadsCountTogether) {
  Progress progress;
  progress.measure(4 * 10000);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&progress] {
      for (int i = 0; i < 10000; ++i) progress.count(1);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(progress.share(), 1);
}

}  // namespace
