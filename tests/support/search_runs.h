// Runs of the program's search and of the plain search as whole texts,
// without a test framework: shared by the tests and the fuzz targets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/search.h"

using Numbers = std::vector<int64_t>;

struct Case {
  Numbers nums;
  int64_t ans;
  bool rand_flag;
  bool com_flag;
  int64_t max_count;
};

/// The answer lines of the program's search, as it writes them; with
/// lines_whole, whether every piece it wrote ended with a line feed, as
/// the run's writes must for the progress line to be erased between them.
std::string search_text(const Case& c, const SearchChoice& choice = {},
                        bool* lines_whole = nullptr);

/// The answer lines of the plain search, each ended by a line feed.
std::string reference_text(const Case& c);

/// A value search forced along path (kValue or kEveryOrder), its tables
/// holding up to longest numbers (0: by cost); with derived false the
/// largest tables hold their values alone.
SearchChoice forced_by_value(SearchChoice::Path path, int longest, bool derived = true);

/// Work cut as fine as it goes: a grouping a task, one to three found
/// formulas a task, a task or two ahead, chunks held one at a time.
SearchChoice shared_finely(int threads, SearchChoice::Path path = SearchChoice::Path::kByCost);
