// Times the search with thread counts side by side, in one process run:
// each input with 1 thread, 2 threads and, when the process may use more
// cores, with all of them, in turn for a number of rounds, each count's
// median time reported, with the ratio of the fastest runs beside the
// medians' (a busy neighbour on a shared machine slows two threads more
// than one, and the fastest runs are the ones it left alone). Lines are
// counted and checksummed; a thread count that prints other lines than one
// thread is reported and makes the status 1.
//
//   build/test/pelloran_threads_bench             every input, 3 rounds
//   build/test/pelloran_threads_bench --quick     without -r over eight numbers
//   build/test/pelloran_threads_bench --rounds N  N rounds (1 to 99)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

double median_seconds(std::vector<Outcome> runs) {
  std::sort(runs.begin(), runs.end(),
            [](const Outcome& a, const Outcome& b) { return a.seconds < b.seconds; });
  return runs[runs.size() / 2].seconds;
}

double fastest_seconds(const std::vector<Outcome>& runs) {
  double fastest = runs[0].seconds;
  for (const Outcome& run : runs) fastest = std::min(fastest, run.seconds);
  return fastest;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  int rounds = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::clamp(std::atoi(argv[++i]), 1, 99);
    } else {
      std::fprintf(stderr, "usage: %s [--quick] [--rounds N]\n", argv[0]);
      return 2;
    }
  }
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
  std::printf(" %12s %8s   (medians of %d rounds, then the fastest runs)\n", "1 -> 2", "fastest",
              rounds);
  int status = 0;
  for (const Input& input : inputs) {
    // The counts take turns, so that a drift in the machine's speed falls
    // on each of them alike.
    std::vector<std::vector<Outcome>> runs(counts.size());
    for (int round = 0; round < rounds; ++round)
      for (size_t c = 0; c < counts.size(); ++c) runs[c].push_back(run_search(input, counts[c]));
    const Outcome& first = runs[0][0];
    std::printf("%-26s %10llu", input.label, static_cast<unsigned long long>(first.lines));
    bool same = true;
    std::vector<double> medians;
    std::vector<double> fastest;
    for (const std::vector<Outcome>& count_runs : runs) {
      medians.push_back(median_seconds(count_runs));
      fastest.push_back(fastest_seconds(count_runs));
      std::printf(" %11.3fs", medians.back());
      for (const Outcome& outcome : count_runs)
        same = same && outcome.lines == first.lines && outcome.checksum == first.checksum;
    }
    std::printf(" %11.2fx %7.2fx%s\n", medians[0] / medians[1], fastest[0] / fastest[1],
                same ? "" : "  OUTPUT DIFFERS");
    if (!same) status = 1;
    std::fflush(stdout);
  }
  return status;
}
