// Times the query of every order at once for -r inputs of ten distinct
// numbers, whose whole runs take too long to time often, from a sample of
// its root pieces (a split, an operator and a run of fixed values) on one
// thread. The pieces of one operator and one count of numbers on the left
// cost alike and others not at all, so each such kind is sampled apart,
// one piece in every `stride`, and its time scaled to its count of pieces.
// Prints the tables' build, the sample's time, the whole query guessed
// from it, and the kind of piece that costs the most; with --kinds, every
// kind; with --left, only the pieces of N numbers on the left; with
// --no-presence, no presence bits above the tables; with --longest,
// tables of L numbers whatever they cost. Numbers and an answer after the
// stride time that input alone.
//
//   build/test/pelloran_order_windows_bench [--kinds] [--left=N] [--longest=L] [--no-presence] [stride [numbers... answer]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "search/search_choice.h"
#include "every_order/multiset_growth.h"
#include "every_order/multiset_parts.h"
#include "value/query.h"

namespace {

struct Input {
  const char* label;
  std::vector<int64_t> nums;
  double answer;
};

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct CountingSink final : FormulaSink {
  void put(PartFormula, double) override {}
};

// The pieces of one kind: how many, how many were timed, and their time.
struct Kind {
  size_t pieces = 0;
  size_t sampled = 0;
  double seconds = 0;
  double whole() const { return sampled ? seconds * static_cast<double>(pieces) / sampled : 0; }
};

const char kSigns[] = "+-x/";

}  // namespace

int main(int argc, char** argv) {
  bool every_kind = false;
  int only_left = 0;
  SearchChoice choice;
  for (; argc > 1 && argv[1][0] == '-'; --argc, ++argv) {
    if (std::strcmp(argv[1], "--kinds") == 0) every_kind = true;
    if (std::strncmp(argv[1], "--left=", 7) == 0) only_left = std::atoi(argv[1] + 7);
    if (std::strcmp(argv[1], "--no-presence") == 0) {
      choice.value.tables.multiset_presence_budget = 0;
    }
    if (std::strncmp(argv[1], "--longest=", 10) == 0) {
      choice.value.tables.longest = std::atoi(argv[1] + 10);
      choice.value.tables.multiset_value_budget = uint64_t{1} << 34;
      choice.value.tables.multiset_value_bytes = uint64_t{8} << 30;
    }
  }
  size_t stride = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 61;
  std::vector<Input> inputs = {
      {"1..10 = 123456789", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 123456789},
      {"two-digit ten = 123456789", {37, 82, 15, 64, 23, 91, 48, 7, 56, 29}, 123456789},
      {"six-digit ten = 123456789",
       {941786, 776654, 989152, 485168, 361341, 205818, 777380, 722021, 587318, 655597},
       123456789},
  };
  if (argc > 3) {
    Input typed{"typed", {}, std::strtod(argv[argc - 1], nullptr)};
    for (int i = 2; i < argc - 1; ++i) typed.nums.push_back(std::strtoll(argv[i], nullptr, 10));
    inputs = {typed};
  }
  std::printf("%-26s %9s %5s %8s %8s %9s %10s  %s\n", "input", "tables s", "size", "pieces",
              "sampled", "sample s", "query ~ s", "costliest kind (left numbers, operator): ~ s");
  for (const Input& input : inputs) {
    NumberMultiset numbers(input.nums);
    MultisetTables tables(numbers);
    Clock::time_point start = Clock::now();
    if (!grow_multiset_tables(&tables, choice.value.tables, 2)) {
      std::printf("%-26s tables pass their budgets\n", input.label);
      continue;
    }
    double build = seconds_since(start);
    MultisetParts parts{tables};
    SplitFilterStore filters(kSplitFilterBytes);
    Query<MultisetParts> query(parts, &filters);
    uint32_t whole = numbers.whole();
    std::vector<RootPiece> pieces = query.pieces(whole, 16, OrderPrefix{});
    CountingSink sink;
    std::map<std::pair<int, int>, Kind> kinds;
    double sample = 0;
    size_t sampled = 0;
    for (const RootPiece& piece : pieces) {
      Kind& kind = kinds[{parts.count(piece.left_part), piece.op}];
      if (kind.pieces++ % stride != 0) continue;
      if (only_left > 0 && parts.count(piece.left_part) != only_left) continue;
      start = Clock::now();
      query.find_split(whole, piece, {input.answer, input.answer}, sink);
      double took = seconds_since(start);
      kind.seconds += took;
      ++kind.sampled;
      sample += took;
      ++sampled;
    }
    double guess = 0;
    std::pair<int, int> costliest = kinds.begin()->first;
    for (const auto& [key, kind] : kinds) {
      guess += kind.whole();
      if (kind.whole() > kinds[costliest].whole()) costliest = key;
    }
    std::printf("%-26s %9.2f %5d %8zu %8zu %9.2f %10.0f  (%d, %c): %.0f\n", input.label, build,
                tables.longest(), pieces.size(), sampled, sample, guess, costliest.first,
                kSigns[costliest.second], kinds[costliest].whole());
    for (const auto& [key, kind] : kinds) {
      if (every_kind && kind.sampled > 0) {
        std::printf("  (%d, %c): %zu pieces, ~ %.1f s\n", key.first, kSigns[key.second],
                    kind.pieces, kind.whole());
      }
    }
    std::fflush(stdout);
  }
  return 0;
}
