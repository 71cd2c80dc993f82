// Command-line options: -r, -c, -h in their slash and dash spellings, and a
// number that limits how many formulas are printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/console.h"

struct Options {
  bool rand_flag = false;
  bool com_flag = false;
  bool help_flag = false;
  int64_t max_count = -1;  ///< negative: no limit
};

/// Reads every argument into *options; false at the first one that is
/// neither an option nor a number.
bool read_options(const std::vector<std::string>& args, Options* options);

/// Writes the help screen and closes the run with status 0.
int show_help(Console* console);
