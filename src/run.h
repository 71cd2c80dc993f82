// A whole run of the program: banner, options, the line of numbers, the
// search, and the closing wait. Returns the exit status.
#pragma once

#include <string>
#include <vector>

#include "console.h"

int run(const std::vector<std::string>& args, const Console& console);
