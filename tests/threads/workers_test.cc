/*
 * Checks how a thread count is read from text and from the environment, and that the parallel loop
 * covers its range and hands a worker's exception to its caller. Workers record into atomics,
 * which are checked once the loop has returned.
 */
#include "threads/workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "environment.h"
#include "platform/platform.h"

namespace {

TEST(Workers, ThreadCountText) {
  struct Row {
    const char* text;
    std::optional<int> count;
  };
  // Digits alone pass, from 1 to 1024; a sign, a space or a trailing letter spoils the whole text,
  // and the last row is too large for 64 bits.
  const Row rows[] = {{"1", 1},
                      {"2", 2},
                      {"64", 64},
                      {"1024", 1024},
                      {"0", std::nullopt},
                      {"-2", std::nullopt},
                      {"1025", std::nullopt},
                      {"", std::nullopt},
                      {"2x", std::nullopt},
                      {" 2", std::nullopt},
                      {"+2", std::nullopt},
                      {"99999999999999999999", std::nullopt}};
  for (const Row& row : rows) EXPECT_EQ(parse_thread_count(row.text), row.count) << row.text;
}

TEST(Workers, ThreadCountFromTheEnvironment) {
  // Without a valid setting, the processors this process may run on.
  int cores = processor_count() > 0 ? processor_count()
                                    : static_cast<int>(std::thread::hardware_concurrency());
  {
    ScopedEnvironment threads("PELLORAN_THREADS", "3");
    EXPECT_EQ(thread_count(), 3);
  }
  {
    // A count kept from the call above would fail here, unless there are three processors.
    ScopedEnvironment threads("PELLORAN_THREADS", "none");
    EXPECT_EQ(thread_count(), std::max(cores, 1));
  }
  ScopedEnvironment threads("PELLORAN_THREADS", nullptr);
  EXPECT_EQ(thread_count(), std::max(cores, 1));
  // Zero is allowed: the count is then taken from hardware_concurrency, which may be zero too,
  // hence the floor of one above.
  EXPECT_GE(processor_count(), 0);
}

TEST(Workers, ParallelForVisitsEachIndexOnce) {
  for (int threads : {1, 2, 3, 8}) {
    std::vector<std::atomic<int>> visits(1000);
    std::atomic<int> bad_worker{0};
    parallel_for(threads, visits.size(), [&](uint64_t i, int worker) {
      ++visits[i];
      if (worker < 0 || worker >= threads) ++bad_worker;
    });
    for (const std::atomic<int>& v : visits) EXPECT_EQ(v.load(), 1);
    EXPECT_EQ(bad_worker.load(), 0);
  }
}

TEST(Workers, ParallelForThrowsWhatAWorkerThrew) {
  for (int threads : {1, 3}) {
    std::atomic<int> done{0};
    EXPECT_THROW(parallel_for(threads, 100000,
                              [&](uint64_t i, int) {
                                // Thrown before the count, so at most 99999 visits are counted. An
                                // exception that escaped a std::thread would end the program, so
                                // it has to be carried over to the calling thread.
                                if (i == 10) throw std::runtime_error("stop");
                                ++done;
                              }),
                 std::runtime_error);
    EXPECT_LT(done.load(), 100000);
  }
}

}  // namespace
