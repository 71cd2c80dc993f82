// The formulas the value search found, written in order through the answer
// sequence, each evaluated once more along its tree with the guarded
// operations before its line goes out, so that a fault in the search can
// never print a wrong line.
#pragma once

#include <vector>

#include "grouping_tasks.h"
#include "search_context.h"
#include "value_search.h"

/// Judges the formulas, sorted in the search's order, on the threads and
/// hands their lines to the answer sequence; false once the search must
/// stop. A formula that is not an answer throws std::logic_error.
bool write_found(SearchContext* context, const std::vector<FoundFormula>& found,
                 const Arrangement& arrangement);
