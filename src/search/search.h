// The formula search of a run: every arrangement of the numbers (every
// distinct order of them under -r), every grouping under every operator
// row, and each distinct formula that equals the answer printed as a line,
// in the order of the evaluation-order rows and operator rows. The work is
// shared among threads; the lines come out in order all the same.
#pragma once

#include "search/search_request.h"

/// Searches until every arrangement is done, the count limit is used up or
/// the printer fails. Takes 2 to kMaxNumbers numbers (bit_layouts.h);
/// others throw std::invalid_argument. Memory running out throws
/// std::bad_alloc after the lines found before it were printed; a formula
/// found that is not an answer throws std::logic_error before it prints.
SearchOutcome search(const SearchRequest& request, const LinePrinter& print);
