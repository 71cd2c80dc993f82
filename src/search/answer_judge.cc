#include "search/answer_judge.h"

#include "core/exact_integer.h"
#include "core/integer.h"
#include "core/operator_row.h"
#include "formula/formula.h"

AnswerJudge::AnswerJudge(int64_t ans, bool com_flag, const std::vector<int64_t>& par,
                         uint64_t serial)
    : serial_(serial),
      com_flag_(com_flag),
      numbers_(number_texts(par)),
      par_(par.begin(), par.end()),
      answer_(static_cast<double>(ans)),
      answer_suffix_(integer_text(ans)),
      products_stay_exact_(products_cannot_round(par_)) {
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
    if (products_stay_exact_ && !has_division(ope_index, static_cast<int>(par_.size()))) {
      return false;
    }
    // Where no division has a product or quotient for its divisor, the
    // first grouping written alike leans left throughout, so it is not
    // this one, and its value is the text read leaning left.
    bool first_elsewhere = true;
    DoubleResult value;
    if (!has_chain_division(grouping.lean, ope_index)) {
      value = leaning_value(grouping.tree, ope_index, par_);
    } else {
      value = first_written_alike(grouping.tree, ope_index, par_, &first_);
      first_elsewhere = !same_grouping(first_, grouping.tree);
    }
    if (first_elsewhere) {
      if (value.ok && value.num == answer_) return false;
      recorded = true;
      key = formula_key(grouping.layout, ope_index);
    }
  }
  append_formula_text(grouping.layout, numbers_, ope_index, com_flag_, &batch->text);
  batch->text += answer_suffix_;
  batch->lines.push_back({batch->text.size(), recorded, key});
  return true;
}
