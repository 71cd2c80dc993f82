// Arrangements of the numbers: with -r every distinct order of the sorted
// numbers, in ascending lexicographic order of their values; otherwise the
// numbers as typed, once.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

/// An arrangement of the numbers, numbered in the search.
struct Arrangement {
  std::vector<int64_t> par;
  uint64_t serial;
};

struct ItemNumberBounds {
  int64_t min_item_number;
  int64_t max_item_number;
  bool ok;
};

/// The item numbers of the ascending and, with rand_flag, the descending
/// arrangement: their digits in base par_count+1, built through the guarded
/// integer functions. Fails when they outgrow 64 bits.
ItemNumberBounds item_number_bounds(int64_t par_count, bool rand_flag);

/// Distinct orders of numbers holding copies[v] of their v-th value: a
/// multinomial coefficient, as a double since it can pass 64 bits.
double distinct_orders(const std::vector<int>& copies);

/// The first arrangement of nums.
std::vector<int64_t> first_arrangement(std::vector<int64_t> nums, bool rand_flag);

/// Steps par to the next arrangement; false after the last one.
bool next_arrangement(std::vector<int64_t>* par, bool rand_flag);

/// Calls search for each arrangement of nums until it returns false.
void for_each_arrangement(std::vector<int64_t> nums, bool rand_flag,
                          const std::function<bool(const std::vector<int64_t>&)>& search);
