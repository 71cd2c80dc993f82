#include "threads/ordered_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Chunks are numbers: task t emits t*100 .. t*100+chunks-1, after waits that
// make later tasks finish first.
struct Number {
  int value = 0;
  size_t bytes() const { return 1; }
};

OrderedJob<int, Number> counting_job(int threads, int tasks, int chunks) {
  OrderedJob<int, Number> job;
  job.threads = threads;
  job.tasks_ahead = 4;
  auto next = std::make_shared<int>(0);
  job.next_task = [next, tasks]() -> std::optional<int> {
    if (*next == tasks) return std::nullopt;
    return (*next)++;
  };
  job.work = [chunks](const int& task, Emitter<Number>* out) {
    std::this_thread::sleep_for(std::chrono::microseconds((task * 7919) % 300));
    for (int c = 0; c < chunks; ++c) {
      if (!out->emit({task * 100 + c})) return;
    }
  };
  return job;
}

TEST(OrderedJob, ChunksComeOutInTheOrderOfTheTasks) {
  for (int threads : {1, 2, 3, 8}) {
    OrderedJob<int, Number> job = counting_job(threads, 200, 3);
    std::vector<int> seen;
    job.consume = [&seen](Number& n) {
      seen.push_back(n.value);
      return true;
    };
    run_in_order(job);
    std::vector<int> expected;
    for (int t = 0; t < 200; ++t) {
      for (int c = 0; c < 3; ++c) expected.push_back(t * 100 + c);
    }
    EXPECT_EQ(seen, expected) << threads << " threads";
  }
}

TEST(OrderedJob, StopsWhenConsumeSaysSoAndTakesFewTasksAhead) {
  for (int threads : {1, 2, 8}) {
    OrderedJob<int, Number> job = counting_job(threads, 100000, 2);
    std::atomic<int> taken{0};
    auto next = job.next_task;
    job.next_task = [&taken, next] {
      ++taken;
      return next();
    };
    int consumed = 0;
    job.consume = [&consumed](Number&) { return ++consumed < 25; };
    run_in_order(job);
    EXPECT_EQ(consumed, 25);
    // Chunk 25 belongs to task 12; at most tasks_ahead tasks beyond the
    // one being consumed were taken.
    EXPECT_LE(taken.load(), 13 + static_cast<int>(job.tasks_ahead)) << threads << " threads";
  }
}

TEST(OrderedJob, ThrowsInTurnAfterTheChunksBefore) {
  for (int threads : {1, 2, 8}) {
    OrderedJob<int, Number> job = counting_job(threads, 50, 1);
    auto work = job.work;
    job.work = [work](const int& task, Emitter<Number>* out) {
      if (task == 20) throw std::runtime_error("task 20");
      work(task, out);
    };
    std::vector<int> seen;
    job.consume = [&seen](Number& n) {
      seen.push_back(n.value);
      return true;
    };
    EXPECT_THROW(run_in_order(job), std::runtime_error);
    ASSERT_EQ(seen.size(), 20u) << threads << " threads";
    EXPECT_EQ(seen.back(), 1900);
  }
}

// A worker ahead of the one being consumed waits once the chunks held pass
// the budget; the lines still come out whole and in order.
// Chunks of a byte each. A worker whose task is not the one being consumed
// hands on one chunk past the budget at most, then waits; the task being
// consumed runs up to three chunks ahead; and the count here includes, for
// each worker, a chunk about to be handed on. Without the budget, the
// workers would run up to their whole tasks_ahead: 4 tasks of 20 chunks.
TEST(OrderedJob, HeldChunksStayWithinTheBudget) {
  const int kThreads = 4;
  OrderedJob<int, Number> job = counting_job(kThreads, 100, 20);
  job.held_bytes = 3;
  std::atomic<int> held{0};
  std::atomic<int> most_held{0};
  auto work = job.work;
  job.work = [&, work](const int& task, Emitter<Number>* out) {
    struct Counting : Emitter<Number> {
      Counting(Emitter<Number>* out, std::atomic<int>* held, std::atomic<int>* most)
          : Emitter<Number>(out->worker), out(out), held(held), most(most) {}
      bool emit(Number chunk) override {
        int now = ++*held;
        for (int seen = *most; now > seen && !most->compare_exchange_weak(seen, now);) {
        }
        return out->emit(chunk);
      }
      bool stopped() const override { return out->stopped(); }
      Emitter<Number>* out;
      std::atomic<int>* held;
      std::atomic<int>* most;
    } counting(out, &held, &most_held);
    work(task, &counting);
  };
  std::mutex mutex;
  std::vector<int> seen;
  job.consume = [&](Number& n) {
    --held;
    std::lock_guard<std::mutex> lock(mutex);
    seen.push_back(n.value);
    return true;
  };
  run_in_order(job);
  ASSERT_EQ(seen.size(), 2000u);
  for (size_t i = 1; i < seen.size(); ++i) ASSERT_LT(seen[i - 1], seen[i]);
  EXPECT_LE(most_held.load(), static_cast<int>(job.held_bytes) + 2 * kThreads + 3);
}

}  // namespace
