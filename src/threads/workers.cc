#include "threads/workers.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace {

const int kMostThreads = 1024;

// The cores the process may run on, which a CPU set or a container can
// make fewer than the machine's.
int available_cores() {
  if (int count = processor_count(); count > 0) return std::min(count, kMostThreads);
  unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : static_cast<int>(std::min<unsigned>(count, kMostThreads));
}

}  // namespace

std::optional<int> parse_thread_count(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
  if (value < 1 || value > kMostThreads) return std::nullopt;
  return value;
}

int thread_count() {
  if (const char* text = std::getenv("PELLORAN_THREADS")) {
    if (std::optional<int> count = parse_thread_count(text)) return *count;
  }
  return available_cores();
}

void parallel_for(int threads, uint64_t count, const std::function<void(uint64_t, int)>& work) {
  int used = static_cast<int>(std::min<uint64_t>(std::max(threads, 1), count));
  if (used <= 1) {
    for (uint64_t i = 0; i < count; ++i) work(i, 0);
    return;
  }
  std::atomic<uint64_t> next{0};
  std::exception_ptr error;
  std::mutex error_mutex;
  auto worker = [&](int id) {
    for (uint64_t i; (i = next.fetch_add(1)) < count;) {
      try {
        work(i, id);
      } catch (...) {
        std::lock_guard<std::mutex> lock(error_mutex);
        if (!error) error = std::current_exception();
        next.store(count);
      }
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(used);
  try {
    for (int id = 1; id < used; ++id) pool.emplace_back(worker, id);
  } catch (...) {
    // Fewer threads than asked for still do the work: a thread may fail to
    // start for want of memory or of the system's leave.
  }
  worker(0);
  for (std::thread& thread : pool) thread.join();
  if (error) std::rethrow_exception(error);
}
