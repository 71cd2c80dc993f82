// A whole run of the program: banner, options, the line of numbers, the
// search, and the closing wait. Returns the exit status.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/console.h"

int run(const std::vector<std::string>& args, Console* console);

/// The banner's two messages, each written with a line feed after it.
extern const char kBannerTitle[];
extern const char kBannerPurpose[];

/// The fields of the number line: cut at every space, nothing trimmed.
std::vector<std::string> split_at_spaces(const std::string& line);

/// The line of numbers as a run reads it: the numbers and the answer, or
/// the message that refuses the line.
struct NumberLine {
  std::vector<int64_t> nums;
  int64_t ans = 0;
  const char* error = nullptr;  ///< set when the line is refused
};

NumberLine parse_number_line(const std::string& text);
