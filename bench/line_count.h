// What the benchmarks keep of a search's lines: their count and an
// order-sensitive checksum, so that two searches are seen to agree line for
// line without the lines being held; and the timed search they share.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "search/search.h"

struct Outcome {
  double seconds = 0;
  uint64_t lines = 0;
  uint64_t checksum = 14695981039346656037ull;
};

inline uint64_t mix(uint64_t h, std::string_view line) {
  for (char c : line) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  return h * 31 + 7;
}

/// A printer for the search that counts and checksums into outcome.
inline std::function<bool(std::string_view)> counting_printer(Outcome* outcome) {
  return [outcome](std::string_view lines) {
    for (size_t end; (end = lines.find('\n')) != std::string_view::npos;) {
      outcome->checksum = mix(outcome->checksum, lines.substr(0, end));
      ++outcome->lines;
      lines.remove_prefix(end + 1);
    }
    return true;
  };
}

inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// One search of the program's own, timed, its lines counted.
inline Outcome timed_search(const std::vector<int64_t>& nums, int64_t ans, bool rand_flag,
                            const SearchChoice& choice = {}) {
  Outcome outcome;
  auto start = std::chrono::steady_clock::now();
  search({nums, rand_flag, ans, false, -1, choice}, counting_printer(&outcome));
  outcome.seconds = seconds_since(start);
  return outcome;
}

/// The numbers 1 to n.
inline std::vector<int64_t> one_to(int n) {
  std::vector<int64_t> nums;
  for (int i = 1; i <= n; ++i) nums.push_back(i);
  return nums;
}
