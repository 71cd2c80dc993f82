// Times the search with thread counts side by side, in one process run:
// each input with 1 thread, 2 threads and, when the process may use more
// cores, with all of them. Lines are counted and checksummed; a thread
// count that prints other lines than one thread is reported and makes the
// status 1.
//
//   build/test/pelloran_threads_bench           every input
//   build/test/pelloran_threads_bench --quick   without -r over eight numbers
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "line_count.h"
#include "threads/workers.h"

namespace {

struct Input {
  const char* label;
  std::vector<int64_t> nums;
  int64_t ans;
  bool rand_flag;
  SearchChoice::Path path;
};

Outcome run_search(const Input& input, int threads) {
  SearchChoice choice;
  choice.path = input.path;
  choice.threads = threads;
  return timed_search(input.nums, input.ans, input.rand_flag, choice);
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  using Path = SearchChoice::Path;
  std::vector<Input> inputs = {
      {"1..10 = 100", one_to(10), 100, false, Path::kByCost},
      {"1..11 = 100 exh", one_to(11), 100, false, Path::kExhaustive},
      {"1..11 = 100", one_to(11), 100, false, Path::kByCost},
      {"1..12 = 123456789", one_to(12), 123456789, false, Path::kByCost},
      {"12 mixed = 1000",
       {37, 82, 15, 64, 23, 91, 48, 7, 56, 29, 73, 11},
       1000,
       false,
       Path::kByCost},
      {"1..12 = 100", one_to(12), 100, false, Path::kByCost},
      {"-r 1..7 = 28", one_to(7), 28, true, Path::kByCost},
  };
  if (!quick)
    inputs.push_back(
        {"-r 1 1 2 2 3 3 4 5 = 36", {1, 1, 2, 2, 3, 3, 4, 5}, 36, true, Path::kByCost});
  std::vector<int> counts = {1, 2};
  int cores = thread_count();
  if (cores > 2) counts.push_back(cores);
  std::printf("%-26s %10s", "input", "lines");
  for (int count : counts) std::printf(" %9d thr", count);
  std::printf(" %12s\n", "1 -> 2");
  int status = 0;
  for (const Input& input : inputs) {
    std::vector<Outcome> outcomes;
    for (int count : counts) outcomes.push_back(run_search(input, count));
    std::printf("%-26s %10llu", input.label, static_cast<unsigned long long>(outcomes[0].lines));
    bool same = true;
    for (const Outcome& outcome : outcomes) {
      std::printf(" %11.3fs", outcome.seconds);
      same = same && outcome.lines == outcomes[0].lines && outcome.checksum == outcomes[0].checksum;
    }
    std::printf(" %11.2fx%s\n", outcomes[0].seconds / outcomes[1].seconds,
                same ? "" : "  OUTPUT DIFFERS");
    if (!same) status = 1;
    std::fflush(stdout);
  }
  return status;
}
