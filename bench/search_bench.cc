// Times the plain search and the fast search on the same inputs, in one
// process run, and prints both times, their ratio, and the fast search's
// nanoseconds per root evaluation. Output lines are counted, not printed.
//
//   build/test/pelloran_bench          every input
//   build/test/pelloran_bench --quick  without the slowest plain run
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/arrangements.h"
#include "line_count.h"
#include "core/operator_row.h"
#include "reference_search.h"
#include "app/run.h"

namespace {

struct Input {
  const char* label;
  std::vector<int64_t> nums;
  int64_t ans;
  bool rand_flag;
  // False leaves the reference run out: the row then shows dashes for its time and the ratio, and
  // the fast search's lines are compared with nothing.
  bool with_plain;
};

Outcome run_fast(const Input& input) {
  return timed_search(input.nums, input.ans, input.rand_flag);
}

// Feeds mix one line at a time in the order returned, as counting_printer does with the text
// before each newline, so that the two outcomes can be compared. Hashing falls inside the timed
// span here, as it does in timed_search.
Outcome run_plain(const Input& input) {
  Outcome outcome;
  auto start = std::chrono::steady_clock::now();
  for (const std::string& line :
       reference_run_lines(input.nums, input.ans, input.rand_flag, false, -1)) {
    outcome.checksum = mix(outcome.checksum, line);
    ++outcome.lines;
  }
  outcome.seconds = seconds_since(start);
  return outcome;
}

// Root evaluations: one per grouping and operator row of every arrangement.
double root_evaluations(const Input& input) {
  int n = static_cast<int>(input.nums.size());
  double groupings = 1;
  // Steps from one Catalan number to the next, multiplying before dividing so that each quotient
  // is whole. For four numbers k runs from 0 to 2 and groupings becomes 1, 2, then 5.
  for (int k = 0; k < n - 1; ++k) groupings = groupings * 2 * (2 * k + 1) / (k + 2);
  double arrangements = 0;
  // Arrangements are counted by walking them; main does this after the fast search's clock has
  // stopped, so the walk is not in the reported time.
  for_each_arrangement(input.nums, input.rand_flag, [&arrangements](const std::vector<int64_t>&) {
    ++arrangements;
    return true;
  });
  return arrangements * groupings * static_cast<double>(operator_rows(n));
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const std::vector<Input> inputs = {
      {"6 numbers", {1, 2, 3, 4, 5, 6}, 21, false, true},
      {"7 numbers", {1, 2, 3, 4, 5, 6, 7}, 28, false, true},
      {"8 numbers", {1, 2, 3, 4, 5, 6, 7, 8}, 36, false, !quick},
      {"9 numbers", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 100, false, false},
      {"10 numbers", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 100, false, false},
      {"11 numbers", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 100, false, false},
      {"-r 6 numbers", {1, 2, 3, 4, 5, 6}, 24, true, false},
      {"-r 7 numbers", {1, 2, 3, 4, 5, 6, 7}, 28, true, false},
  };
  std::printf("%-14s %10s %12s %12s %10s %14s\n", "input", "lines", "plain s", "fast s", "ratio",
              "fast ns/root");
  int status = 0;
  for (const Input& input : inputs) {
    Outcome fast = run_fast(input);
    // Divides by the size of the whole space, whether or not the search evaluated each root: 2 s
    // over 4e9 roots gives 0.5 ns.
    double ns_per_root = fast.seconds * 1e9 / root_evaluations(input);
    if (!input.with_plain) {
      std::printf("%-14s %10llu %12s %12.4f %10s %14.3f\n", input.label,
                  static_cast<unsigned long long>(fast.lines), "-", fast.seconds, "-", ns_per_root);
    } else {
      Outcome plain = run_plain(input);
      bool same = plain.lines == fast.lines && plain.checksum == fast.checksum;
      std::printf("%-14s %10llu %12.4f %12.4f %10.0f %14.3f%s\n", input.label,
                  static_cast<unsigned long long>(fast.lines), plain.seconds, fast.seconds,
                  plain.seconds / fast.seconds, ns_per_root, same ? "" : "  OUTPUT DIFFERS");
      // A difference marks the row and the exit status, but the remaining inputs still run.
      if (!same) status = 1;
    }
    std::fflush(stdout);
  }
  return status;
}
