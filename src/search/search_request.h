// What a run asks of the search and how the search ended: the request,
// the printer its lines go to, and the outcome.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "search/search_choice.h"
#include "threads/progress.h"

/// What a run asks of the search.
struct SearchRequest {
  std::vector<int64_t> nums;  ///< as typed; every distinct order of them with rand_flag
  bool rand_flag = false;
  int64_t ans = 0;
  bool com_flag = false;   ///< * and / in place of × and ÷
  int64_t max_count = -1;  ///< the most lines printed; negative: no limit
  SearchChoice choice;
  Progress* progress = nullptr;  ///< moved on as the search goes, when set
};

/// Takes one or more answer lines, each ended by a line feed; false when
/// they could not be written.
using LinePrinter = std::function<bool(std::string_view lines)>;

/// How a search ended.
struct SearchOutcome {
  uint64_t lines = 0;        ///< answer lines printed
  bool output_lost = false;  ///< the printer failed, and the search stopped there
};
