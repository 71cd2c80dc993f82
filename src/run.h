// A whole run of the program: banner, options, the line of numbers, the
// search, and the closing wait. Returns the exit status.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console.h"
#include "search.h"

int run(const std::vector<std::string>& args, Console* console);

/// The banner's two messages, each written with a line feed after it.
extern const char kBannerTitle[];
extern const char kBannerPurpose[];

/// The fields of the number line: cut at every space, nothing trimmed.
std::vector<std::string> split_at_spaces(const std::string& line);

/// Searches every arrangement of nums (only the typed order without
/// rand_flag) until the count limit is used up or output is lost.
void search_arrangements(const std::vector<int64_t>& nums, bool rand_flag, SearchRun* run,
                         const TableLimits& limits = {}, const SearchChoice& choice = {});
