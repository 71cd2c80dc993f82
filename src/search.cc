#include "search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "arrangements.h"
#include "grouping.h"
#include "grouping_tasks.h"
#include "in_order.h"
#include "kernels.h"
#include "operator_row.h"

namespace {

// Up to this many numbers (1,430 groupings) every grouping is made once for
// the run and shared by the threads.
const int kMostNumbersForKeptGroupings = 9;
// A batch of answer lines is handed on once it holds this many bytes, or
// once this many root values were scanned after its first line: a few
// milliseconds.
const size_t kBatchBytes = size_t{1} << 16;
const uint64_t kRootsPerBatch = uint64_t{1} << 22;

/// A grouping with what the search works out for it once.
struct Grouping {
  GroupingPlan plan;
  std::vector<uint64_t> table_keys;
  uint64_t row_code;
};

Grouping make_grouping(const std::vector<int>& row, int n, const TableLimits& limits) {
  Grouping grouping{grouping_plan(tree_of_row(row, n)), {}, row_code(row)};
  grouping.table_keys = table_keys(grouping.plan.tree, limits);
  return grouping;
}

/// Found formulas first..last-1 of the value search.
struct FoundTask {
  size_t first;
  size_t last;
};

/// What one thread keeps from task to task.
struct Worker {
  Worker(const TableLimits& limits, BatchPool* pool) : values(limits), pool(pool) {}

  AnswerBatch fresh_batch() { return judge->batch(pool->take()); }

  // Readies the judge, and the tables when with_values, for the arrangement.
  void start(const SearchRun& run, const Arrangement& arrangement, bool with_values) {
    if (!judge || judge->arrangement() != arrangement.serial) {
      judge.emplace(run, arrangement.par, arrangement.serial);
      plan_code = UINT64_MAX;
    }
    if (with_values && values_serial != arrangement.serial) {
      values.set_arrangement(judge->par());
      values_serial = arrangement.serial;
    }
  }

  // The plan of the grouping with the row code, for n numbers.
  const GroupingPlan& plan_of(uint64_t code, int n) {
    if (code != plan_code) {
      plan = grouping_plan(tree_of_row(row_of_code(code, n), n));
      plan_code = code;
    }
    return plan;
  }

  SubtreeValues values;  ///< kept across groupings and arrangements
  BatchPool* pool;
  uint64_t values_serial = UINT64_MAX;
  std::optional<AnswerJudge> judge;
  std::vector<uint64_t> hits;
  std::vector<double> buffer;
  GroupingPlan plan;
  uint64_t plan_code = UINT64_MAX;
};

// The sizes of the root's two sides.
struct RootShape {
  uint64_t nl;
  uint64_t nr;
};

// The exhaustive search of one grouping. A root value equal to the answer
// is exact: the answer is an integer of at most 2^63 in magnitude, which no
// guard refuses, and a failed subtree makes every root value above it NaN.
struct GroupingScan {
  GroupingScan(Worker* worker, Emitter<AnswerBatch>* out)
      : worker(worker), out(out), batch(worker->fresh_batch()) {}

  Worker* worker;
  Emitter<AnswerBatch>* out;
  const Grouping* grouping = nullptr;
  AnswerBatch batch;
  uint64_t roots_waited = 0;

  uint64_t root_piece() const { return worker->values.limits().root_piece; }
  double answer() const { return worker->judge->answer(); }

  // The answers of one scan are judged together, in operator-row order,
  // and handed on a batch at a time: a batch goes once it is large, or has
  // waited some scans, so that handing on costs little and a line still
  // goes out soon after it is found. Should memory run out on the way,
  // the lines judged so far still go out.
  bool report_hits(uint64_t roots) {
    std::vector<uint64_t>& hits = worker->hits;
    std::sort(hits.begin(), hits.end());
    try {
      for (uint64_t row : hits) worker->judge->judge(grouping->plan, row, &batch);
    } catch (const std::bad_alloc&) {
      hits.clear();
      out->emit(std::move(batch));
      throw;
    }
    hits.clear();
    if (batch.empty()) return !out->stopped();
    roots_waited += roots;
    if (batch.text.size() < kBatchBytes && roots_waited < kRootsPerBatch) return !out->stopped();
    return flush();
  }

  bool flush() {
    roots_waited = 0;
    if (batch.empty()) return !out->stopped();
    bool go_on = out->emit(std::move(batch));
    batch = worker->fresh_batch();
    return go_on;
  }

  // Scans fixed op varying[i] (or varying[i] op fixed) for i in
  // first..first+count-1.
  template <Varying kSide>
  void collect(RootShape shape, double fixed, uint64_t fixed_index, const double* varying,
               uint64_t first, uint64_t count) {
    for (uint64_t b = first; b < first + count; b += kScanBlock) {
      uint64_t len = std::min(kScanBlock, first + count - b);
      for (unsigned ops = answer_ops(kSide, fixed, varying + b, len, answer()); ops;
           ops &= ops - 1) {
        Operator op = static_cast<Operator>(std::countr_zero(ops));
        for (uint64_t m = answer_mask(kSide, op, fixed, varying + b, len, answer()); m;
             m &= m - 1) {
          uint64_t i = b + std::countr_zero(m);
          worker->hits.push_back(kSide == Varying::kRight
                                     ? join_rows(fixed_index, op, i, shape.nr)
                                     : join_rows(i, op, fixed_index, shape.nr));
        }
      }
    }
  }

  // Both children held whole: the root is never written out, only compared.
  // The longer side runs in the inner loop.
  bool scan_root_tables(RootShape shape, const double* lv, const double* rv) {
    uint64_t lefts_per_piece = std::max<uint64_t>(1, root_piece() / (4 * shape.nr));
    for (uint64_t first = 0; first < shape.nl; first += lefts_per_piece) {
      uint64_t count = std::min(lefts_per_piece, shape.nl - first);
      if (shape.nr >= shape.nl) {
        for (uint64_t li = first; li < first + count; ++li) {
          collect<Varying::kRight>(shape, lv[li], li, rv, 0, shape.nr);
        }
      } else {
        for (uint64_t ri = 0; ri < shape.nr; ++ri) {
          collect<Varying::kLeft>(shape, rv[ri], ri, lv, first, count);
        }
      }
      if (!report_hits(count * 4 * shape.nr)) return false;
    }
    return true;
  }

  // Children too large to hold: root values are computed piece by piece.
  bool scan_root_pieces(uint64_t row_count) {
    std::vector<double>& buffer = worker->buffer;
    for (uint64_t start = 0; start < row_count; start += root_piece()) {
      uint64_t count = std::min(root_piece(), row_count - start);
      buffer.resize(count);
      worker->values.unguarded_root_values(start, count, buffer.data());
      for (uint64_t i = 0; i < count; ++i) {
        if (buffer[i] == answer()) worker->hits.push_back(start + i);
      }
      if (!report_hits(count)) return false;
    }
    return true;
  }

  bool search_grouping(const Grouping& searched) {
    grouping = &searched;
    const Tree& tree = searched.plan.tree;
    SubtreeValues& values = worker->values;
    values.set_tree(&tree, &searched.table_keys);
    const TreeNode& root = tree.nodes[tree.root];
    const double* lv = values.whole_values(root.left);
    const double* rv = lv ? values.whole_values(root.right) : nullptr;
    if (!lv || !rv) return scan_root_pieces(table_size(root));
    RootShape shape{table_size(tree.nodes[root.left]), table_size(tree.nodes[root.right])};
    return scan_root_tables(shape, lv, rv);
  }
};

}  // namespace

struct FormulaSearch::State {
  State(SearchRun* run, const TableLimits& limits, const SearchChoice& choice)
      : run(run), limits(limits), choice(choice), sequence(run) {
    for (int i = 0; i < std::max(1, choice.threads); ++i) {
      workers.push_back(std::make_unique<Worker>(limits, &pool));
    }
  }

  bool search_exhaustively(GroupingTasks* tasks);
  void search_task(const GroupingTask& task, Emitter<AnswerBatch>* out);
  bool search_run(const GroupingRun& run, Emitter<AnswerBatch>* out);
  bool search_by_value(const std::vector<int64_t>& par, uint64_t serial);
  bool print_found(const std::vector<FoundFormula>& found, const Arrangement& arrangement);
  void judge_found(const std::vector<FoundFormula>& found, const Arrangement& arrangement,
                   FoundTask task, Emitter<AnswerBatch>* out);

  template <typename Task>
  bool in_order(std::function<std::optional<Task>()> next_task,
                std::function<void(const Task&, Emitter<AnswerBatch>*)> work) {
    bool go_on = true;
    InOrder<Task, AnswerBatch> job;
    job.threads = choice.threads;
    job.window = std::max<size_t>(1, choice.tasks_ahead_per_thread * std::max(1, choice.threads));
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

  SearchRun* run;
  TableLimits limits;
  SearchChoice choice;
  AnswerSequence sequence;
  BatchPool pool;
  std::vector<std::unique_ptr<Worker>> workers;  ///< one a thread
  std::vector<Grouping> kept;                    ///< every grouping, for small counts of numbers
};

FormulaSearch::FormulaSearch(SearchRun* run, const TableLimits& limits, const SearchChoice& choice)
    : state_(new State(run, limits, choice)) {}

FormulaSearch::~FormulaSearch() = default;

IntResult order_row_count(int64_t par_count) { return kai(par_count - 1); }

IntResult operator_row_count(int64_t par_count) { return pow_int(4, par_count - 1); }

void FormulaSearch::search(const std::vector<int64_t>& nums, bool rand_flag) {
  State& state = *state_;
  if (state.run->max_count == 0 || state.run->output_lost) return;
  using Path = SearchChoice::Path;
  int n = static_cast<int>(nums.size());
  Path path = state.choice.path;
  bool by_value = path == Path::kValue ||
                  (path == Path::kByCost && !rand_flag && n >= state.choice.value_from_count);
  if (!by_value) {
    if (n <= kMostNumbersForKeptGroupings) {
      std::vector<int> row = first_grouping_row(n);
      do {
        state.kept.push_back(make_grouping(row, n, state.limits));
      } while (next_grouping_row(&row, n));
    }
    GroupingTasks tasks(first_arrangement(nums, rand_flag), rand_flag, 0, 0, UINT64_MAX,
                        state.choice.roots_per_task);
    state.search_exhaustively(&tasks);
    return;
  }
  std::vector<int64_t> par = first_arrangement(nums, rand_flag);
  uint64_t serial = 0;
  do {
    if (!state.search_by_value(par, serial++)) return;
  } while (next_arrangement(&par, rand_flag));
}

bool FormulaSearch::State::search_exhaustively(GroupingTasks* tasks) {
  return in_order<GroupingTask>(
      [tasks] { return tasks->next(); },
      [this](const GroupingTask& task, Emitter<AnswerBatch>* out) { search_task(task, out); });
}

void FormulaSearch::State::search_task(const GroupingTask& task, Emitter<AnswerBatch>* out) {
  for (const GroupingRun& run : task.runs) {
    if (!search_run(run, out)) return;
  }
}

// A batch holds the lines of one arrangement: it goes at the end of a run.
bool FormulaSearch::State::search_run(const GroupingRun& run, Emitter<AnswerBatch>* out) {
  Worker* worker = workers[out->worker].get();
  worker->start(*this->run, *run.arrangement, true);
  GroupingScan scan(worker, out);
  if (!kept.empty()) {
    for (uint64_t g = run.first; g < run.first + run.count; ++g) {
      if (!scan.search_grouping(kept[g])) return false;
    }
  } else {
    int n = static_cast<int>(run.row.size()) + 1;
    std::vector<int> row = run.row;
    for (uint64_t g = 0; g < run.count; ++g) {
      Grouping grouping = make_grouping(row, n, limits);
      if (!scan.search_grouping(grouping)) return false;
      next_grouping_row(&row, n);
    }
  }
  return scan.flush();
}

// Under a count limit the exhaustive search may go first; the value search
// then finds the answers of the groupings left, and they go out in the
// search's order afterwards. When they are too many to hold, the
// exhaustive search, which writes as it goes, takes them after all.
bool FormulaSearch::State::search_by_value(const std::vector<int64_t>& par, uint64_t serial) {
  uint64_t from_code = 0;
  if (choice.path == SearchChoice::Path::kByCost && run->max_count >= 0) {
    GroupingTasks tasks(par, false, serial, 0, choice.exhaustive_budget, choice.roots_per_task);
    if (!search_exhaustively(&tasks)) return false;
    std::optional<uint64_t> resume = tasks.resume_code();
    if (!resume) return true;
    from_code = *resume;
  }
  Arrangement arrangement{par, serial};
  workers[0]->start(*run, arrangement, false);
  const AnswerJudge& judge = *workers[0]->judge;
  std::optional<std::vector<FoundFormula>> found =
      find_by_value(judge.par(), judge.answer(), from_code, judge.exact_without_division(),
                    choice.value, choice.threads);
  if (!found) {
    GroupingTasks tasks(par, false, serial, from_code, UINT64_MAX, choice.roots_per_task);
    return search_exhaustively(&tasks);
  }
  return print_found(*found, arrangement);
}

bool FormulaSearch::State::print_found(const std::vector<FoundFormula>& found,
                                       const Arrangement& arrangement) {
  size_t next = 0;
  return in_order<FoundTask>(
      [this, &found, &next]() -> std::optional<FoundTask> {
        if (next == found.size()) return std::nullopt;
        FoundTask task{next,
                       std::min(found.size(), next + std::max<size_t>(1, choice.found_per_task))};
        next = task.last;
        return task;
      },
      [this, &found, &arrangement](const FoundTask& task, Emitter<AnswerBatch>* out) {
        judge_found(found, arrangement, task, out);
      });
}

// Each line the value search prints is evaluated once more along its tree
// before it goes out, so that a fault in the search can never print a
// wrong line.
void FormulaSearch::State::judge_found(const std::vector<FoundFormula>& found,
                                       const Arrangement& arrangement, FoundTask task,
                                       Emitter<AnswerBatch>* out) {
  Worker* worker = workers[out->worker].get();
  worker->start(*run, arrangement, false);
  AnswerJudge& judge = *worker->judge;
  int n = static_cast<int>(arrangement.par.size());
  AnswerBatch batch = worker->fresh_batch();
  try {
    for (size_t i = task.first; i < task.last; ++i) {
      const GroupingPlan& plan = worker->plan_of(found[i].row_code, n);
      if (!judge.judge(plan, found[i].ope_index, &batch)) continue;
      DoubleResult value = tree_value(plan.tree, found[i].ope_index, judge.par());
      if (!value.result || value.num != judge.answer()) {
        throw std::logic_error("the value search found a formula that is not an answer");
      }
    }
  } catch (const std::bad_alloc&) {
    out->emit(std::move(batch));
    throw;
  }
  if (!batch.empty()) out->emit(std::move(batch));
}
