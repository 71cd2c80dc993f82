// A whole run of the program: banner, options, the line of numbers, the
// search, and the closing wait. Returns the exit status.
#pragma once

#include <string>
#include <vector>

#include "app/console.h"

int run(const std::vector<std::string>& args, Console* console);

/// The banner's two messages, each written with a line feed after it.
extern const char kBannerTitle[];
extern const char kBannerPurpose[];

/// The fields of the number line: cut at every space, nothing trimmed.
std::vector<std::string> split_at_spaces(const std::string& line);
