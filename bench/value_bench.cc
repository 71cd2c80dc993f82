// Times the exhaustive search and the value search on the same inputs, in
// one process run, and prints both times, their ratio and the line count.
// Lines are counted and checksummed, not printed; a difference between the
// two searches is reported and makes the status 1.
//
//   build/test/pelloran_value_bench          up to 12 numbers, both searches
//   build/test/pelloran_value_bench --long   also 13 to 16 numbers, value search alone, and
//                                            -r with twelve numbers, both searches
//
// Under -r with eleven numbers or more the value search takes each order
// apart; with fewer, every order at once. Where the exhaustive search
// would take hours, its time is estimated from a sample of orders, each
// searched alone (marked ~).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

#include "line_count.h"

namespace {

enum class Exhaustive { kNone, kRun, kEstimate };

struct Input {
  const char* label;
  std::vector<int64_t> nums;
  int64_t ans;
  Exhaustive exhaustive;
  bool rand_flag = false;
  SearchChoice::Path value_path = SearchChoice::Path::kValue;
};

Outcome run_search(const Input& input, SearchChoice::Path path) {
  SearchChoice choice;
  choice.path = path;
  return timed_search(input.nums, input.ans, input.rand_flag, choice);
}

// The exhaustive search of every order, in seconds, from a sample of
// orders spread over them, each searched alone. The numbers are distinct.
double estimated_exhaustive_seconds(const Input& input) {
  const int kSample = 8;
  std::vector<int64_t> order = input.nums;
  std::sort(order.begin(), order.end());
  double orders = 1;
  for (size_t i = 2; i <= order.size(); ++i) orders *= static_cast<double>(i);
  std::mt19937_64 random(1);
  SearchChoice choice;
  choice.path = SearchChoice::Path::kExhaustive;
  double seconds = 0;
  for (int s = 0; s < kSample; ++s) {
    std::shuffle(order.begin(), order.end(), random);
    seconds += timed_search(order, input.ans, false, choice).seconds;
  }
  return seconds / kSample * orders;
}

// n - 1 copies of a number and one other: n orders under -r.
std::vector<int64_t> copies_and(int64_t copied, int n, int64_t other) {
  std::vector<int64_t> nums(n - 1, copied);
  nums.push_back(other);
  return nums;
}

constexpr Exhaustive kNone = Exhaustive::kNone;
constexpr Exhaustive kRun = Exhaustive::kRun;
constexpr Exhaustive kEstimate = Exhaustive::kEstimate;
constexpr SearchChoice::Path kEveryOrder = SearchChoice::Path::kEveryOrder;

}  // namespace

int main(int argc, char** argv) {
  bool long_inputs = argc > 1 && std::strcmp(argv[1], "--long") == 0;
  std::vector<Input> inputs = {
      {"1..11 = 100", one_to(11), 100, kRun},
      {"1..12 = 123456789", one_to(12), 123456789, kRun},
      {"12 mixed = 1000", {37, 82, 15, 64, 23, 91, 48, 7, 56, 29, 73, 11}, 1000, kRun},
      {"1..12 = 100", one_to(12), 100, kRun},
      {"1..13 = 123456789", one_to(13), 123456789, kNone},
      {"1..14 = 123456789", one_to(14), 123456789, kNone},
      {"-r ten 2s, 3 = 1027", copies_and(2, 11, 3), 1027, kRun, true},
      {"-r ten 1s, 5 = 123456", copies_and(1, 11, 5), 123456, kRun, true},
      {"-r 1..8 = 2027", one_to(8), 2027, kRun, true, kEveryOrder},
      {"-r 8 mixed = 1000", {37, 82, 15, 64, 23, 91, 48, 7}, 1000, kRun, true, kEveryOrder},
      {"-r 1..9 = 123456789", one_to(9), 123456789, kEstimate, true, kEveryOrder},
  };
  if (long_inputs) {
    inputs.push_back({"1..15 = 123456789", one_to(15), 123456789, kNone});
    inputs.push_back({"1..16 = 123456789", one_to(16), 123456789, kNone});
    inputs.push_back({"-r eleven 1s, 5 = 123456", copies_and(1, 12, 5), 123456, kRun, true});
  }
  std::printf("%-22s %10s %14s %10s %8s\n", "input", "lines", "exhaustive s", "value s", "ratio");
  int status = 0;
  for (const Input& input : inputs) {
    Outcome value = run_search(input, input.value_path);
    if (input.exhaustive == kNone) {
      std::printf("%-22s %10llu %14s %10.3f %8s\n", input.label,
                  static_cast<unsigned long long>(value.lines), "-", value.seconds, "-");
    } else if (input.exhaustive == kEstimate) {
      double estimate = estimated_exhaustive_seconds(input);
      std::printf("%-22s %10llu %13.0f~ %10.3f %7.0f~\n", input.label,
                  static_cast<unsigned long long>(value.lines), estimate, value.seconds,
                  estimate / value.seconds);
    } else {
      Outcome exhaustive = run_search(input, SearchChoice::Path::kExhaustive);
      bool same = exhaustive.lines == value.lines && exhaustive.checksum == value.checksum;
      std::printf("%-22s %10llu %14.3f %10.3f %8.1f%s\n", input.label,
                  static_cast<unsigned long long>(value.lines), exhaustive.seconds, value.seconds,
                  exhaustive.seconds / value.seconds, same ? "" : "  OUTPUT DIFFERS");
      if (!same) status = 1;
    }
    std::fflush(stdout);
  }
  return status;
}
