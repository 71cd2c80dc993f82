// Worked examples of the search, one table for every way it can go: small
// inputs whose repeats, roundings, zeros and guards each show a rule, some
// with their lines written out.
#pragma once

#include <optional>
#include <vector>

#include "search_cases.h"

struct WorkedExample {
  Numbers nums;
  int64_t ans;
  bool com_flag = false;
  int64_t max_count = -1;
  /// The lines of the typed order, where written out; else the plain
  /// search's.
  std::optional<Lines> typed_lines = std::nullopt;
};

extern const std::vector<WorkedExample> kWorkedExamples;

/// The example's case in the typed order or, with rand_flag, every order.
Case case_of(const WorkedExample& example, bool rand_flag);
