// Work shared among threads whose results come out in order. Tasks are
// taken one at a time, in order; a worker turns its task into a stream of
// chunks; the calling thread consumes the chunks task by task, in the order
// the tasks were taken, while later tasks are worked on. One thread runs
// everything on the calling thread, chunk by chunk as it is made.
//
// Memory stays bounded however far ahead the workers run: at most
// `tasks_ahead` tasks are taken and not yet consumed, and a worker whose
// task is not the one being consumed waits once the chunks held pass a
// byte budget.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

/// Where a worker hands on the chunks of its task.
template <typename Chunk>
class Emitter {
 public:
  explicit Emitter(int worker) : worker(worker) {}
  virtual ~Emitter() = default;
  /// Hands a chunk on; false once the run stops, when the work should end.
  virtual bool emit(Chunk chunk) = 0;
  /// Whether the run has stopped: long work asks now and then.
  virtual bool stopped() const = 0;
  const int worker;  ///< numbers the threads from 0
};

/// A Chunk has bytes(), the memory it holds, and is default-constructible.
template <typename Task, typename Chunk>
struct OrderedJob {
  int threads = 1;
  size_t tasks_ahead = 64;
  size_t held_bytes = size_t{64} << 20;
  /// Called one call at a time, in order; nothing once the tasks run out.
  std::function<std::optional<Task>()> next_task;
  std::function<void(const Task&, Emitter<Chunk>*)> work;
  /// Called on the calling thread; false stops the run.
  std::function<bool(Chunk&)> consume;
};

namespace ordered_job_detail {

template <typename Task, typename Chunk>
class Conveyor {
 public:
  // Every allocation the workers would need outside their tasks is made
  // here, before any of them starts: one they failed would have nowhere to
  // go.
  explicit Conveyor(const OrderedJob<Task, Chunk>& job)
      : job_(job), ahead_(std::max<size_t>(1, job.tasks_ahead)), slots_(ahead_) {}

  void run() {
    std::vector<std::thread> pool;
    pool.reserve(job_.threads);
    try {
      for (int id = 0; id < job_.threads; ++id) pool.emplace_back([this, id] { work_loop(id); });
    } catch (...) {
      // Fewer threads than asked for still do the work: a thread may fail
      // to start for want of memory or of the system's leave.
    }
    if (pool.empty()) return run_inline(job_);
    std::exception_ptr error;
    try {
      error = consume_all();
    } catch (...) {
      error = std::current_exception();
    }
    stop();
    for (std::thread& thread : pool) thread.join();
    if (error) std::rethrow_exception(error);
  }

  static void run_inline(const OrderedJob<Task, Chunk>& job) {
    struct Inline : Emitter<Chunk> {
      explicit Inline(const OrderedJob<Task, Chunk>& job) : Emitter<Chunk>(0), job(job) {}
      bool emit(Chunk chunk) override { return !(stopped_ = stopped_ || !job.consume(chunk)); }
      bool stopped() const override { return stopped_; }
      const OrderedJob<Task, Chunk>& job;
      bool stopped_ = false;
    } emitter(job);
    while (!emitter.stopped()) {
      std::optional<Task> task = job.next_task();
      if (!task) return;
      job.work(*task, &emitter);
    }
  }

 private:
  // The task being consumed runs at most this many chunks ahead of the
  // consumer; the others, within the byte budget.
  static const size_t kChunksAhead = 2;

  struct Slot {
    std::deque<Chunk> chunks;
    bool done = false;
    std::exception_ptr error;
  };

  struct WorkerEmitter : Emitter<Chunk> {
    WorkerEmitter(Conveyor* conveyor, uint64_t task, int worker)
        : Emitter<Chunk>(worker), conveyor(conveyor), task(task) {}
    bool emit(Chunk chunk) override { return conveyor->emit(task, std::move(chunk)); }
    bool stopped() const override { return conveyor->stopped_.load(std::memory_order_relaxed); }
    Conveyor* conveyor;
    uint64_t task;
  };

  void stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    progress_.notify_all();
    room_.notify_all();
  }

  // Waking a thread costs a system call, so only threads that wait are
  // woken; every caller holds the mutex.
  template <typename Ready>
  void wait_for_room(std::unique_lock<std::mutex>& lock, Ready ready) {
    ++workers_waiting_;
    room_.wait(lock, ready);
    --workers_waiting_;
  }
  void wake_workers() {
    if (workers_waiting_ > 0) room_.notify_all();
  }
  void wake_consumer() {
    if (consumer_waiting_) progress_.notify_one();
  }
  bool consumable() {
    if (head_ == taken_) return exhausted_;
    return !slot(head_).chunks.empty() || slot(head_).done;
  }

  // The slots are a ring: the tasks taken and not yet consumed are fewer
  // than tasks_ahead.
  Slot& slot(uint64_t task) { return slots_[task % ahead_]; }

  void work_loop(int id) {
    for (;;) {
      std::optional<Task> task;
      uint64_t number;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wait_for_room(lock, [this] { return stopped_ || exhausted_ || taken_ - head_ < ahead_; });
        if (stopped_ || exhausted_) return;
        number = taken_++;
        slot(number).done = false;
        slot(number).error = nullptr;
        try {
          task = job_.next_task();
        } catch (...) {
          slot(number).error = std::current_exception();
        }
        if (!task) {
          exhausted_ = true;
          slot(number).done = true;
          wake_consumer();
          wake_workers();
          return;
        }
      }
      WorkerEmitter emitter(this, number, id);
      std::exception_ptr error;
      try {
        job_.work(*task, &emitter);
      } catch (...) {
        error = std::current_exception();
      }
      std::lock_guard<std::mutex> lock(mutex_);
      slot(number).done = true;
      slot(number).error = error;
      if (number == head_) wake_consumer();
    }
  }

  bool emit(uint64_t task, Chunk chunk) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopped_) return false;
    Slot& mine = slot(task);
    size_t bytes = chunk.bytes();
    mine.chunks.push_back(std::move(chunk));
    held_ += bytes;
    if (task == head_) wake_consumer();
    wait_for_room(lock, [this, task, &mine] {
      if (stopped_) return true;
      return task == head_ ? mine.chunks.size() <= kChunksAhead : held_ <= job_.held_bytes;
    });
    return !stopped_;
  }

  // Consumes until the tasks run out or consume says stop; returns what a
  // task threw, in its turn.
  std::exception_ptr consume_all() {
    for (;;) {
      Chunk chunk;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!consumable()) {
          consumer_waiting_ = true;
          progress_.wait(lock, [this] { return consumable(); });
          consumer_waiting_ = false;
        }
        if (head_ == taken_) return nullptr;
        Slot& front = slot(head_);
        if (front.chunks.empty()) {
          if (front.error) return front.error;
          ++head_;
          wake_workers();
          continue;
        }
        chunk = std::move(front.chunks.front());
        front.chunks.pop_front();
        held_ -= chunk.bytes();
        wake_workers();
      }
      if (!job_.consume(chunk)) return nullptr;
    }
  }

  const OrderedJob<Task, Chunk>& job_;
  std::mutex mutex_;
  std::condition_variable progress_;  ///< the consumer waits for chunks
  std::condition_variable room_;      ///< workers wait for room
  size_t ahead_;
  std::vector<Slot> slots_;  ///< tasks head_ .. taken_-1, a ring
  uint64_t head_ = 0;
  uint64_t taken_ = 0;
  size_t held_ = 0;  ///< bytes of the chunks in the slots
  bool exhausted_ = false;
  int workers_waiting_ = 0;
  bool consumer_waiting_ = false;
  std::atomic<bool> stopped_{false};
};

}  // namespace ordered_job_detail

/// Runs the job to its end or until consume returns false. What a task or
/// consume throws is thrown again here, after the chunks before it.
template <typename Task, typename Chunk>
void run_in_order(const OrderedJob<Task, Chunk>& job) {
  if (job.threads <= 1) {
    ordered_job_detail::Conveyor<Task, Chunk>::run_inline(job);
    return;
  }
  ordered_job_detail::Conveyor<Task, Chunk>(job).run();
}
