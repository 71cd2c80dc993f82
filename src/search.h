// The formula search of a run: every arrangement of the numbers (every
// distinct order of them under -r), every grouping under every operator
// row, and each distinct formula that equals the answer printed as a line,
// in the order of the evaluation-order and operator tables. The work is
// shared among threads; the lines come out in order all the same.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "search_choice.h"

/// What a run asks of the search.
struct SearchRequest {
  std::vector<int64_t> nums;  ///< as typed; every distinct order of them with rand_flag
  bool rand_flag = false;
  int64_t ans = 0;
  bool com_flag = false;    ///< * and / in place of × and ÷
  int64_t max_count = -1;   ///< the most lines printed; negative: no limit
  SearchChoice choice;
};

/// Takes one or more answer lines, each ended by a line feed; false when
/// they could not be written.
using LinePrinter = std::function<bool(std::string_view lines)>;

/// How a search ended.
struct SearchOutcome {
  uint64_t lines = 0;        ///< answer lines printed
  bool output_lost = false;  ///< the printer failed, and the search stopped there
};

/// Searches until every arrangement is done, the count limit is used up or
/// the printer fails. Takes 2 to kMaxNumbers numbers (bit_layouts.h);
/// others throw std::invalid_argument. Memory running out throws
/// std::bad_alloc after the lines found before it were printed; a formula
/// found that is not an answer throws std::logic_error before it prints.
SearchOutcome search(const SearchRequest& request, const LinePrinter& print);
