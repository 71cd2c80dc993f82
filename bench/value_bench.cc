// Times the exhaustive search and the value search on the same inputs, in
// one process run, and prints both times, their ratio and the line count.
// Lines are counted and checksummed, not printed; a difference between the
// two searches is reported and makes the status 1.
//
//   build/test/pelloran_value_bench          up to 12 numbers, both searches
//   build/test/pelloran_value_bench --long   also 13 to 16 numbers, value search alone, and
//                                            -r with twelve numbers, both searches
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "line_count.h"

namespace {

struct Input {
  const char* label;
  std::vector<int64_t> nums;
  int64_t ans;
  bool with_exhaustive;
  bool rand_flag = false;
};

Outcome run_search(const Input& input, SearchChoice::Path path) {
  SearchChoice choice;
  choice.path = path;
  return timed_search(input.nums, input.ans, input.rand_flag, choice);
}

// n - 1 copies of a number and one other: n orders under -r.
std::vector<int64_t> copies_and(int64_t copied, int n, int64_t other) {
  std::vector<int64_t> nums(n - 1, copied);
  nums.push_back(other);
  return nums;
}

}  // namespace

int main(int argc, char** argv) {
  bool long_inputs = argc > 1 && std::strcmp(argv[1], "--long") == 0;
  std::vector<Input> inputs = {
      {"1..11 = 100", one_to(11), 100, true},
      {"1..12 = 123456789", one_to(12), 123456789, true},
      {"12 mixed = 1000", {37, 82, 15, 64, 23, 91, 48, 7, 56, 29, 73, 11}, 1000, true},
      {"1..12 = 100", one_to(12), 100, true},
      {"1..13 = 123456789", one_to(13), 123456789, false},
      {"1..14 = 123456789", one_to(14), 123456789, false},
      {"-r ten 2s, 3 = 1027", copies_and(2, 11, 3), 1027, true, true},
      {"-r ten 1s, 5 = 123456", copies_and(1, 11, 5), 123456, true, true},
  };
  if (long_inputs) {
    inputs.push_back({"1..15 = 123456789", one_to(15), 123456789, false});
    inputs.push_back({"1..16 = 123456789", one_to(16), 123456789, false});
    inputs.push_back({"-r eleven 1s, 5 = 123456", copies_and(1, 12, 5), 123456, true, true});
  }
  std::printf("%-20s %10s %14s %10s %8s\n", "input", "lines", "exhaustive s", "value s", "ratio");
  int status = 0;
  for (const Input& input : inputs) {
    Outcome value = run_search(input, SearchChoice::Path::kValue);
    if (!input.with_exhaustive) {
      std::printf("%-20s %10llu %14s %10.3f %8s\n", input.label,
                  static_cast<unsigned long long>(value.lines), "-", value.seconds, "-");
    } else {
      Outcome exhaustive = run_search(input, SearchChoice::Path::kExhaustive);
      bool same = exhaustive.lines == value.lines && exhaustive.checksum == value.checksum;
      std::printf("%-20s %10llu %14.3f %10.3f %8.1f%s\n", input.label,
                  static_cast<unsigned long long>(value.lines), exhaustive.seconds, value.seconds,
                  exhaustive.seconds / value.seconds, same ? "" : "  OUTPUT DIFFERS");
      if (!same) status = 1;
    }
    std::fflush(stdout);
  }
  return status;
}
