// Command-line options: -r, -c, -h in their slash and dash spellings, and a
// number that limits how many formulas are printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Options {
  bool rand_flag = false;
  bool com_flag = false;
  bool help_flag = false;
  int64_t max_count = -1;  ///< negative: no limit
};

/// Reads every argument into *options; false at the first one that is
/// neither an option nor a number.
bool read_options(const std::vector<std::string>& args, Options* options);
