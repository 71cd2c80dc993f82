/*
 * Keeps each thread's judge and grouping plan from task to task, rebuilding them only when the
 * arrangement's serial or the row code changes.
 */
#include "search/search_context.h"

#include <algorithm>

#include "core/row_codes.h"

void SearchThread::start(const SearchRequest& request, const Arrangement& arrangement) {
  // Only serials are compared, so different arrangements must never share one.
  if (!judge || judge->serial() != arrangement.serial) {
    judge.emplace(request.ans, request.com_flag, arrangement.par, arrangement.serial);
    plan_code = UINT64_MAX;
  }
}

const GroupingPlan& SearchThread::plan_of(uint64_t code, int n) {
  if (code != plan_code) {
    plan = grouping_plan(tree_of_row(row_of_code(code, n), n));
    plan_code = code;
  }
  return plan;
}

SearchContext::SearchContext(const SearchRequest& request, const LinePrinter& print)
    : request(request), choice(request.choice), sequence(print, request.max_count) {
  // A count below 1 still makes one thread's state, as threads[0] is used directly.
  for (int i = 0; i < std::max(1, choice.threads); ++i) {
    threads.push_back(std::make_unique<SearchThread>(&pool));
  }
}
