// What the search tests share: a run's lines collected, generated cases,
// and the comparison with the plain search.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "search/search.h"
#include "search_runs.h"

using Lines = std::vector<std::string>;

/// The answer lines of a whole run of the program's search.
Lines fast_run_lines(const Numbers& nums, int64_t ans, bool rand_flag, bool com_flag,
                     int64_t max_count, const SearchChoice& choice = {});

/// A case of n numbers: small ones, zeros and ones, or some of the largest,
/// with answers near and far and count limits now and then.
Case generate(std::mt19937_64& random, int n, bool rand_flag);

/// Every table size a value search may take for n numbers: from half the
/// numbers (rounded up) to all but one.
std::vector<int> table_sizes(int n);

/// Expects the lines the plain search prints.
void expect_same_as_plain(const Case& c, SearchChoice choice = {});
