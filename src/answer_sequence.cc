#include "answer_sequence.h"

#include <bit>
#include <cmath>

#include "formula.h"
#include "integer.h"
#include "operator_row.h"

namespace {

// Spares beyond these many, or grown past this size, are freed.
const size_t kMostSpareBatches = 256;
const size_t kMostSpareBytes = size_t{1} << 18;

DoubleResult node_value(const Tree& tree, int index, uint64_t ope_index,
                        const std::vector<double>& par) {
  const TreeNode& node = tree.nodes[index];
  if (node.left < 0) return {par[node.lo], true};
  DoubleResult left = node_value(tree, node.left, ope_index, par);
  if (!left.result) return left;
  DoubleResult right = node_value(tree, node.right, ope_index, par);
  if (!right.result) return right;
  int n = static_cast<int>(par.size());
  return apply_operator(operator_of_gap(ope_index, gap_of(tree, node), n), left.num, right.num);
}

// Sums, differences and products of these numbers stay below 2^53 in
// magnitude, so they are exact integers whatever the grouping:
// |x op y| <= (|x| + 1)(|y| + 1) - 1 for op + - ×.
bool products_stay_exact(const std::vector<double>& par) {
  const double kExactBound = std::bit_cast<double>(0x4340000000000000ull);  // 2^53
  double bound = 1;
  for (double value : par) {
    bound *= std::fabs(value) + 1;
    if (!(bound <= kExactBound)) return false;
  }
  return true;
}

}  // namespace

GroupingPlan grouping_plan(Tree tree) {
  GroupingPlan plan{std::move(tree), {}, {}};
  plan.keys = key_plan(plan.tree);
  plan.lean = lean_plan(plan.tree);
  return plan;
}

DoubleResult tree_value(const Tree& tree, uint64_t ope_index, const std::vector<double>& par) {
  return node_value(tree, tree.root, ope_index, par);
}

AnswerBatch BatchPool::take() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (spares_.empty()) return {};
  AnswerBatch batch = std::move(spares_.back());
  spares_.pop_back();
  return batch;
}

void BatchPool::give(AnswerBatch batch) {
  if (batch.bytes() > kMostSpareBytes) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (spares_.size() < kMostSpareBatches) spares_.push_back(std::move(batch));
}

AnswerJudge::AnswerJudge(const SearchRun& run, const std::vector<int64_t>& par,
                         uint64_t arrangement)
    : arrangement_(arrangement),
      com_flag_(run.com_flag),
      numbers_(number_texts(par)),
      par_(par.begin(), par.end()),
      answer_(static_cast<double>(run.ans)),
      answer_suffix_(integer_text(run.ans)),
      exact_without_division_(products_stay_exact(par_)) {
  answer_suffix_.insert(answer_suffix_.begin(), '=');
  answer_suffix_ += '\n';
}

// A formula repeats a printed line when the first grouping written alike is
// an earlier one and an answer too. When that one is no answer, a grouping
// between the two may be: then the record decides, in the sequence.
bool AnswerJudge::judge(const GroupingPlan& grouping, uint64_t ope_index, AnswerBatch* batch) {
  bool recorded = false;
  FormulaKey key{};
  if (!leans_left(grouping.lean, ope_index)) {
    // Without divisions a grouping leans left exactly when it is the first
    // written alike, and where no value can round, every grouping written
    // alike gives the same value: the first is an answer too.
    if (exact_without_division_ && !has_division(ope_index, static_cast<int>(par_.size()))) {
      return false;
    }
    DoubleResult value = first_written_alike(grouping.tree, ope_index, par_, &first_);
    if (!same_grouping(first_, grouping.tree)) {
      if (value.result && value.num == answer_) return false;
      recorded = true;
      key = formula_key(grouping.keys, ope_index);
    }
  }
  append_formula_text(grouping.tree, numbers_, ope_index, com_flag_, &batch->text);
  batch->text += answer_suffix_;
  batch->lines.push_back({batch->text.size(), recorded, key});
  return true;
}

// The lines kept are mostly consecutive: they are written straight from
// the batch, and copied only around the ones dropped.
bool AnswerSequence::take(const AnswerBatch& batch) {
  if (batch.arrangement != arrangement_) {
    arrangement_ = batch.arrangement;
    printed_ = {};
  }
  size_t kept_from = 0;
  size_t end = 0;
  bool go_on = true;
  for (const AnswerBatch::Line& line : batch.lines) {
    size_t start = end;
    end = line.end;
    if (line.recorded && !insert_key(&printed_, line.key)) {
      lines_.append(batch.text, kept_from, start - kept_from);
      kept_from = end;
      continue;
    }
    if (run_->max_count > 0 && --run_->max_count == 0) {
      go_on = false;
      break;
    }
  }
  std::string_view rest(batch.text.data() + kept_from, end - kept_from);
  if (lines_.empty()) return print(rest) && go_on;
  lines_ += rest;
  bool printed = print(lines_);
  lines_.clear();
  return printed && go_on;
}

bool AnswerSequence::print(std::string_view lines) {
  bool printed = lines.empty() || run_->print(lines);
  if (!printed) run_->output_lost = true;
  return printed;
}
