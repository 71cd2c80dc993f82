#include "search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>

#include "grouping.h"
#include "kernels.h"
#include "operator_row.h"

namespace {

// Up to this many numbers (1,430 groupings) every grouping is kept for the
// arrangements that follow the first.
const int kMostNumbersForKeptGroupings = 9;
// Scan blocks: a block without the answer is passed over at vector speed;
// in one with it, a bit mask of 64 tells where.
const uint64_t kScanBlock = 64;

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

// The sizes of the root's two sides.
struct RootShape {
  uint64_t nl;
  uint64_t nr;
};

// The exhaustive search of one arrangement. A root value equal to the
// answer is exact: the answer is an integer of at most 2^63 in magnitude,
// which no guard refuses, and a failed subtree makes every root value above
// it NaN.
struct ArrangementSearch {
  AnswerSequence* answers;
  SubtreeValues* values;
  const Grouping* grouping = nullptr;
  std::vector<uint64_t> hits;
  std::vector<double> buffer;

  uint64_t root_piece() const { return values->limits().root_piece; }
  double answer() const { return answers->answer(); }

  // The answers of one scan are found together and go out together, in
  // operator-row order. Should memory run out on the way, the lines found
  // so far still go out.
  bool report_hits() {
    std::sort(hits.begin(), hits.end());
    bool go_on = true;
    try {
      for (uint64_t row : hits) {
        go_on = answers->report(grouping->plan, row);
        if (!go_on) break;
      }
    } catch (const std::bad_alloc&) {
      answers->print_lines();
      throw;
    }
    hits.clear();
    return answers->print_lines() && go_on;
  }

  // Scans fixed op varying[i] (or varying[i] op fixed) for i in
  // first..first+count-1.
  template <Varying kSide>
  void collect(RootShape shape, double fixed, uint64_t fixed_index, const double* varying,
               uint64_t first, uint64_t count) {
    for (uint64_t b = first; b < first + count; b += kScanBlock) {
      uint64_t len = std::min(kScanBlock, first + count - b);
      for (unsigned ops = answer_ops(kSide, fixed, varying + b, len, answer()); ops; ops &= ops - 1) {
        Operator op = static_cast<Operator>(std::countr_zero(ops));
        for (uint64_t m = answer_mask(kSide, op, fixed, varying + b, len, answer()); m; m &= m - 1) {
          uint64_t i = b + std::countr_zero(m);
          hits.push_back(kSide == Varying::kRight ? join_rows(fixed_index, op, i, shape.nr)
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
      if (!report_hits()) return false;
    }
    return true;
  }

  // Children too large to hold: root values are computed piece by piece.
  bool scan_root_pieces(uint64_t row_count) {
    for (uint64_t start = 0; start < row_count; start += root_piece()) {
      uint64_t count = std::min(root_piece(), row_count - start);
      buffer.resize(count);
      values->unguarded_root_values(start, count, buffer.data());
      for (uint64_t i = 0; i < count; ++i) {
        if (buffer[i] == answer()) hits.push_back(start + i);
      }
      if (!report_hits()) return false;
    }
    return true;
  }

  bool search_grouping(const Grouping& grouping) {
    const Tree& tree = grouping.plan.tree;
    values->set_tree(&tree, &grouping.table_keys);
    this->grouping = &grouping;
    const TreeNode& root = tree.nodes[tree.root];
    const double* lv = values->whole_values(root.left);
    const double* rv = lv ? values->whole_values(root.right) : nullptr;
    if (!lv || !rv) return scan_root_pieces(table_size(root));
    RootShape shape{table_size(tree.nodes[root.left]), table_size(tree.nodes[root.right])};
    return scan_root_tables(shape, lv, rv);
  }
};

}  // namespace

struct FormulaSearch::Caches {
  SubtreeValues values;  ///< kept across arrangements of the run
  /// For small counts of numbers, every grouping, kept across arrangements.
  std::vector<Grouping> groupings;
};

FormulaSearch::FormulaSearch(SearchRun* run, const TableLimits& limits,
                             const SearchChoice& choice)
    : run_(run), choice_(choice), caches_(new Caches{SubtreeValues(limits), {}}) {}

FormulaSearch::~FormulaSearch() = default;

IntResult order_row_count(int64_t par_count) { return kai(par_count - 1); }

IntResult operator_row_count(int64_t par_count) { return pow_int(4, par_count - 1); }

bool FormulaSearch::search_arrangement(const std::vector<int64_t>& par) {
  if (run_->max_count == 0 || run_->output_lost) return false;
  AnswerSequence answers(run_, par);
  using Path = SearchChoice::Path;
  int n = static_cast<int>(par.size());
  if (choice_.path == Path::kValue ||
      (choice_.path == Path::kByCost && n >= choice_.value_from_count && run_->max_count < 0)) {
    return search_by_value(&answers, 0);
  }
  bool may_switch = choice_.path == Path::kByCost && n >= choice_.value_from_count;
  return search_exhaustively(&answers, may_switch);
}

// Two order rows that group the numbers the same way give the same trials,
// so only the first row of each grouping is evaluated, from the grouping
// whose row code is from_code on. When may_switch, the value search takes
// over from the next grouping once the budget is spent.
bool FormulaSearch::search_exhaustively(AnswerSequence* answers, bool may_switch,
                                        uint64_t from_code) {
  int n = static_cast<int>(answers->par().size());
  SubtreeValues* values = &caches_->values;
  values->set_arrangement(answers->par());
  ArrangementSearch search{answers, values, nullptr, {}, {}};
  uint64_t budget = may_switch ? choice_.exhaustive_budget : UINT64_MAX;
  uint64_t spent = 0;
  std::vector<Grouping>& kept = caches_->groupings;
  if (!kept.empty()) {
    for (size_t g = 0; g < kept.size(); ++g) {
      if (kept[g].row_code < from_code) continue;
      if (!search.search_grouping(kept[g])) return false;
      spent += operator_rows(n);
      if (spent >= budget && g + 1 < kept.size()) return search_by_value(answers, kept[g + 1].row_code);
    }
    return true;
  }
  bool keep = n <= kMostNumbersForKeptGroupings && from_code == 0;
  std::vector<int> row = first_grouping_row(n);
  while (row_code(row) < from_code) next_grouping_row(&row, n);
  do {
    Grouping grouping = make_grouping(row, n, values->limits());
    bool go_on = search.search_grouping(grouping);
    if (keep) kept.push_back(std::move(grouping));
    spent += operator_rows(n);
    if (!go_on || spent >= budget) {
      kept.clear();  // not all of them were made
      if (!go_on) return false;
      if (!next_grouping_row(&row, n)) return true;
      return search_by_value(answers, row_code(row));
    }
  } while (next_grouping_row(&row, n));
  return true;
}

// The value search finds the arrangement's answers first, from the grouping
// whose row code is from_code on; they go out in the search's order
// afterwards. Each line is evaluated once more along its
// tree before it goes out, so that a fault in the search can never print a
// wrong line.
bool FormulaSearch::search_by_value(AnswerSequence* answers, uint64_t from_code) {
  int n = static_cast<int>(answers->par().size());
  std::optional<std::vector<FoundFormula>> found =
      find_by_value(answers->par(), answers->answer(), from_code,
                    answers->exact_without_division(), choice_.value);
  // Answers too many to hold: the exhaustive search writes them as it goes.
  if (!found) return search_exhaustively(answers, false, from_code);
  GroupingPlan plan;
  uint64_t current = UINT64_MAX;
  try {
    for (const FoundFormula& formula : *found) {
      if (formula.row_code != current) {
        if (!answers->print_lines()) return false;
        plan = grouping_plan(tree_of_row(row_of_code(formula.row_code, n), n));
        current = formula.row_code;
      }
      if (answers->is_repeat(plan, formula.ope_index)) continue;
      DoubleResult value = tree_value(plan.tree, formula.ope_index, answers->par());
      if (!value.result || value.num != answers->answer()) {
        throw std::logic_error("the value search found a formula that is not an answer");
      }
      if (!answers->take(plan, formula.ope_index)) {
        answers->print_lines();
        return false;
      }
    }
  } catch (const std::bad_alloc&) {
    answers->print_lines();
    throw;
  }
  return answers->print_lines();
}
