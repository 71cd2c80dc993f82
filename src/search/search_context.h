// What the ways of one search share while it runs: the request, the answer
// sequence every line goes through, and what each thread keeps from task
// to task. search() makes it and hands it to the ways it takes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/arrangements.h"
#include "formula/grouping_plan.h"
#include "search/answer_judge.h"
#include "search/answer_sequence.h"
#include "search/search_request.h"
#include "threads/ordered_job.h"

/// What one thread keeps from task to task, whichever way searches: its
/// judge, the batch storage, and the plan of the grouping last judged.
struct SearchThread {
  explicit SearchThread(BatchPool* pool) : pool(pool) {}

  AnswerBatch fresh_batch() { return judge->batch(pool->take()); }

  /// Readies the judge for the arrangement.
  void start(const SearchRequest& request, const Arrangement& arrangement);

  /// The plan of the grouping with the row code, for n numbers.
  const GroupingPlan& plan_of(uint64_t code, int n);

  BatchPool* pool;
  std::optional<AnswerJudge> judge;
  GroupingPlan plan;
  uint64_t plan_code = UINT64_MAX;
};

struct SearchContext {
  SearchContext(const SearchRequest& request, const LinePrinter& print);

  /// Runs tasks on the threads, their batches going to the answer sequence
  /// in the order of the tasks; false once the search must stop.
  template <typename Task>
  bool in_order(std::function<std::optional<Task>()> next_task,
                std::function<void(const Task&, Emitter<AnswerBatch>*)> work) {
    bool go_on = true;
    OrderedJob<Task, AnswerBatch> job;
    job.threads = choice.threads;
    job.tasks_ahead =
        std::max<size_t>(1, choice.tasks_ahead_per_thread * std::max(1, choice.threads));
    job.held_bytes = choice.held_bytes;
    job.next_task = std::move(next_task);
    job.work = std::move(work);
    job.consume = [this, &go_on](AnswerBatch& batch) {
      go_on = sequence.take(batch);
      pool.give(std::move(batch));
      return go_on;
    };
    run_in_order(job);
    return go_on;
  }

  const SearchRequest& request;
  const SearchChoice& choice;
  Progress own_progress;  ///< moved on when the request has none
  Progress* progress = request.progress ? request.progress : &own_progress;
  AnswerSequence sequence;
  BatchPool pool;
  std::vector<std::unique_ptr<SearchThread>> threads;  ///< one a thread
};
