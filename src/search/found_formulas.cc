/*
 * Cuts formulas already found into tasks of bounded size and has the context's threads turn each
 * task into a batch of answer lines. Both overloads end in judge_found and differ in where a
 * task's formulas come from: a slice of one sorted vector, or a merge of sorted runs done inside
 * the task. The task generators keep their position in locals captured by reference, which outlive
 * the job because in_order returns only after running it.
 */
#include "search/found_formulas.h"

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>

#include "core/grouping.h"
#include "core/row_codes.h"

namespace {

void judge_found(SearchContext* context, const FoundFormula* first, const FoundFormula* last,
                 const Arrangement& arrangement, Emitter<AnswerBatch>* out) {
  SearchThread* thread = context->threads[out->worker].get();
  thread->start(context->request, arrangement);
  AnswerJudge& judge = *thread->judge;
  int n = static_cast<int>(arrangement.par.size());
  AnswerBatch batch = thread->fresh_batch();
  try {
    for (const FoundFormula* found = first; found != last; ++found) {
      const GroupingPlan& plan = thread->plan_of(found->row_code, n);
      if (!judge.judge(plan, found->ope_index, &batch)) continue;
      // Evaluated only for formulas the judge accepts; a failed evaluation counts as a wrong
      // answer too.
      DoubleResult value = tree_value(plan.tree, found->ope_index, judge.par());
      if (!value.ok || value.num != judge.answer()) {
        throw std::logic_error("the value search found a formula that is not an answer");
      }
    }
  } catch (const std::bad_alloc&) {
    // Hands over the lines judged so far before rethrowing. A logic_error is not caught here, so
    // its batch is dropped unemitted.
    out->emit(std::move(batch));
    throw;
  }
  if (!batch.empty()) out->emit(std::move(batch));
}

}  // namespace

bool write_found(SearchContext* context, const std::vector<FoundFormula>& found,
                 const std::vector<FoundRange>& ranges) {
  size_t range = 0;
  size_t next = ranges.empty() ? 0 : ranges[0].first;
  size_t per_task = std::max<size_t>(1, context->choice.found_per_task);
  // A task is a piece of one range, with its arrangement.
  return context->in_order<FoundRange>(
      [&ranges, &range, &next, per_task]() -> std::optional<FoundRange> {
        // Passes over used-up and empty ranges alike: with ranges 0..5, 5..5 and 5..9, next = 5
        // moves straight on to the third.
        while (range < ranges.size() && next == ranges[range].last) {
          if (++range < ranges.size()) next = ranges[range].first;
        }
        if (range == ranges.size()) return std::nullopt;
        const FoundRange& here = ranges[range];
        // A task stops at its range's end, since it carries one arrangement: 0..10 by 4 gives
        // 0..4, 4..8, 8..10.
        FoundRange task{here.arrangement, next, std::min(here.last, next + per_task)};
        next = task.last;
        return task;
      },
      [context, &found](const FoundRange& task, Emitter<AnswerBatch>* out) {
        judge_found(context, found.data() + task.first, found.data() + task.last, task.arrangement,
                    out);
      });
}

bool write_found(SearchContext* context, const Runs<FoundFormula>& runs,
                 const Arrangement& arrangement) {
  size_t total = 0;
  for (const std::vector<FoundFormula>& run : runs) total += run.size();
  size_t per_task = std::max<size_t>(1, context->choice.found_per_task);
  // The piece count rounds up: 10 formulas at 4 a task ask for 3.
  std::vector<std::vector<size_t>> at = cut_runs(runs, (total + per_task - 1) / per_task);
  size_t cut = 0;
  return context->in_order<size_t>(
      [&at, &cut]() -> std::optional<size_t> {
        // Cut c lies between neighbouring entries of at, so there is one task fewer than entries.
        if (cut + 1 >= at.size()) return std::nullopt;
        return cut++;
      },
      [context, &runs, &at, &arrangement](const size_t& c, Emitter<AnswerBatch>* out) {
        // Each task merges its cut into room of its own (none is kept per
        // thread: see radix_sort.h).
        std::vector<FoundFormula> merged(cut_size(at, c));
        merge_cut(runs, at, c, merged.data());
        judge_found(context, merged.data(), merged.data() + merged.size(), arrangement, out);
      });
}
