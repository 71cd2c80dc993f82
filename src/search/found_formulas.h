// The formulas the value search found, written in order through the answer
// sequence, each evaluated once more along its tree with the guarded
// operations before its line goes out, so that a fault in the search can
// never print a wrong line.
#pragma once

#include <vector>

#include "exhaustive/grouping_tasks.h"
#include "search/search_context.h"
#include "threads/sorted_runs.h"
#include "value/value_search.h"

/// The found formulas first..last-1 are those of one arrangement.
struct FoundRange {
  Arrangement arrangement;
  size_t first;
  size_t last;
};

/// Judges the formulas, each range sorted in the search's order and the
/// ranges in the order of their arrangements, on the threads and hands
/// their lines to the answer sequence; false once the search must stop. A
/// formula that is not an answer throws std::logic_error.
bool write_found(SearchContext* context, const std::vector<FoundFormula>& found,
                 const std::vector<FoundRange>& ranges);

/// The same for the formulas of one arrangement, in runs each sorted,
/// merged on the threads as they are judged.
bool write_found(SearchContext* context, const Runs<FoundFormula>& runs,
                 const Arrangement& arrangement);
