#include "search/exhaustive_search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "core/bit_layouts.h"
#include "core/grouping.h"
#include "core/operator_row.h"
#include "core/plain_step.h"
#include "core/row_codes.h"
#include "exhaustive/kernels.h"
#include "formula/written_alike.h"

namespace {

// Up to this many numbers (1,430 groupings) every grouping is made once for
// the search and shared by the threads.
const int kMostNumbersForKeptGroupings = 9;
// A batch of answer lines is handed on once it holds this many bytes, or
// once this many root values were scanned after its first line: a few
// milliseconds.
const size_t kBatchBytes = size_t{1} << 16;
const uint64_t kRootsPerBatch = uint64_t{1} << 22;

Grouping make_grouping(const std::vector<int>& row, int n, const SubtreeLimits& limits) {
  Grouping grouping{grouping_plan(tree_of_row(row, n)), {}, row_code(row)};
  grouping.subtree_keys = subtree_keys(grouping.plan.tree, limits);
  return grouping;
}

// The sizes of the root's two sides.
struct RootShape {
  uint64_t nl;
  uint64_t nr;
};

// The exhaustive search of one grouping. A root value equal to the answer
// is exact: the answer is an integer of at most 2^63 in magnitude, which no
// guard refuses, and a failed subtree makes every root value above it NaN.
struct GroupingScan {
  GroupingScan(SearchThread* worker, ScanThread* scratch, Emitter<AnswerBatch>* out)
      : worker(worker), scratch(scratch), out(out), batch(worker->fresh_batch()) {}

  SearchThread* worker;
  ScanThread* scratch;
  Emitter<AnswerBatch>* out;
  const Grouping* grouping = nullptr;
  // The root's right side's two sides, when it is not a number.
  const double* right_lefts = nullptr;
  const double* right_rights = nullptr;
  uint64_t right_rights_count = 0;
  AnswerBatch batch;
  uint64_t roots_waited = 0;

  uint64_t root_piece() const { return scratch->values.limits().root_piece; }
  double answer() const { return worker->judge->answer(); }

  // The answers of one scan are judged together, in operator-row order,
  // and handed on a batch at a time: a batch goes once it is large, or has
  // waited some scans, so that handing on costs little and a line still
  // goes out soon after it is found. Should memory run out on the way,
  // the lines judged so far still go out.
  bool report_hits(uint64_t roots) {
    std::vector<uint64_t>& hits = scratch->hits;
    std::sort(hits.begin(), hits.end());
    try {
      for (uint64_t ope_index : hits) worker->judge->judge(grouping->plan, ope_index, &batch);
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

  // A root l + (x ± y), l × (x × y) or l × (x ÷ y) whose regrouping one
  // step to the left, written alike and earlier, gives the answer too
  // never prints, as the tables have it for their entries
  // (fail_sure_repeats). The root is never a divisor, so a product over a
  // quotient regroups here too.
  bool regrouped_is_answer(double l, Operator op, uint64_t ri) const {
    if (!right_lefts) return false;
    uint64_t ny = right_rights_count;
    Operator op2 = static_cast<Operator>(ri / ny % 4);
    if (!regroups_written_alike(op, op2, false)) return false;
    double first = plain_step(op, l, right_lefts[ri / (4 * ny)]);
    return std::fabs(first) < kFastBound &&
           plain_step(op2, first, right_rights[ri % ny]) == answer();
  }

  // Scans fixed op varying[i] (or varying[i] op fixed) for i in
  // first..first+count-1.
  template <Varying kSide>
  void collect(RootShape shape, double fixed, uint64_t fixed_index, const double* varying,
               uint64_t first, uint64_t count) {
    // A failed side fails every root it makes: a run of them is passed over.
    if (std::isnan(fixed)) return;
    for (uint64_t b = first; b < first + count; b += kScanBlock) {
      uint64_t len = std::min(kScanBlock, first + count - b);
      for (unsigned hit_ops = answer_ops(kSide, fixed, varying + b, len, answer()); hit_ops;
           hit_ops &= hit_ops - 1) {
        Operator op = static_cast<Operator>(std::countr_zero(hit_ops));
        for (uint64_t m = answer_mask(kSide, op, fixed, varying + b, len, answer()); m;
             m &= m - 1) {
          uint64_t i = b + std::countr_zero(m);
          if (kSide == Varying::kRight ? regrouped_is_answer(fixed, op, i)
                                       : regrouped_is_answer(varying[i], op, fixed_index)) {
            continue;
          }
          scratch->hits.push_back(kSide == Varying::kRight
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
    std::vector<double>& buffer = scratch->buffer;
    for (uint64_t start = 0; start < row_count; start += root_piece()) {
      uint64_t count = std::min(root_piece(), row_count - start);
      buffer.resize(count);
      scratch->values.unguarded_root_values(start, count, buffer.data());
      for (uint64_t i = 0; i < count; ++i) {
        if (buffer[i] == answer()) scratch->hits.push_back(start + i);
      }
      if (!report_hits(count)) return false;
    }
    return true;
  }

  bool search_grouping(const Grouping& searched) {
    grouping = &searched;
    const Tree& tree = searched.plan.tree;
    SubtreeValues& values = scratch->values;
    values.set_tree(&tree, &searched.subtree_keys);
    const TreeNode& root = tree.nodes[tree.root];
    const double* lv = values.whole_values(root.left);
    const double* rv = lv ? values.whole_values(root.right) : nullptr;
    if (!lv || !rv) return scan_root_pieces(table_size(root));
    const TreeNode& right = tree.nodes[root.right];
    right_lefts = right.left < 0 ? nullptr : values.whole_values(right.left);
    right_rights = right.left < 0 ? nullptr : values.whole_values(right.right);
    right_rights_count = right.left < 0 ? 0 : table_size(tree.nodes[right.right]);
    RootShape shape{table_size(tree.nodes[root.left]), table_size(tree.nodes[root.right])};
    return scan_root_tables(shape, lv, rv);
  }
};

}  // namespace

void ScanThread::start(const std::vector<double>& par, uint64_t serial) {
  if (values_serial == serial) return;
  values.set_arrangement(par, true);
  values_serial = serial;
}

ExhaustiveSearch::ExhaustiveSearch(SearchContext* context, int n) : context_(context) {
  for (size_t i = 0; i < context->threads.size(); ++i) {
    scans_.push_back(std::make_unique<ScanThread>(context->choice.subtree_tables));
  }
  if (n > kMostNumbersForKeptGroupings) return;
  std::vector<int> row = first_grouping_row(n);
  do {
    kept_.push_back(make_grouping(row, n, context->choice.subtree_tables));
  } while (next_grouping_row(&row, n));
}

bool ExhaustiveSearch::search(GroupingTasks* tasks) {
  return context_->in_order<GroupingTask>(
      [tasks] { return tasks->next(); },
      [this](const GroupingTask& task, Emitter<AnswerBatch>* out) { search_task(task, out); });
}

void ExhaustiveSearch::search_task(const GroupingTask& task, Emitter<AnswerBatch>* out) {
  for (const GroupingStretch& stretch : task.stretches) {
    if (!search_stretch(stretch, out)) return;
  }
}

// A batch holds the lines of one arrangement: it goes at the end of a
// stretch.
bool ExhaustiveSearch::search_stretch(const GroupingStretch& stretch, Emitter<AnswerBatch>* out) {
  SearchThread* worker = context_->threads[out->worker].get();
  worker->start(context_->request, *stretch.arrangement);
  ScanThread* scratch = scans_[out->worker].get();
  scratch->start(worker->judge->par(), stretch.arrangement->serial);
  GroupingScan scan(worker, scratch, out);
  if (!kept_.empty()) {
    for (uint64_t g = stretch.first; g < stretch.first + stretch.count; ++g) {
      if (!scan.search_grouping(kept_[g])) return false;
      context_->progress->count(1);
    }
  } else {
    int n = static_cast<int>(stretch.row.size()) + 1;
    std::vector<int> row = stretch.row;
    for (uint64_t g = 0; g < stretch.count; ++g) {
      Grouping grouping = make_grouping(row, n, context_->choice.subtree_tables);
      if (!scan.search_grouping(grouping)) return false;
      context_->progress->count(1);
      next_grouping_row(&row, n);
    }
  }
  return scan.flush();
}
