#include "search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <string>

#include "formula.h"
#include "formula_key.h"
#include "grouping.h"
#include "integer.h"
#include "kernels.h"
#include "operator_row.h"
#include "written_alike.h"

namespace {

// Up to this many numbers (1,430 groupings) every grouping is kept for the
// arrangements that follow the first.
const int kMostNumbersForKeptGroupings = 9;
// Scan blocks: a block without the answer is passed over at vector speed;
// in one with it, a bit mask of 64 tells where.
const uint64_t kScanBlock = 64;

/// A grouping with what the search works out for it once.
struct Grouping {
  Tree tree;
  std::vector<uint64_t> table_keys;
  KeyPlan plan;
  LeanPlan lean;
};

Grouping make_grouping(const std::vector<int>& row, int n, const TableLimits& limits) {
  Grouping grouping{tree_of_row(row, n), {}, {}, {}};
  grouping.table_keys = table_keys(grouping.tree, limits);
  grouping.plan = key_plan(grouping.tree);
  grouping.lean = lean_plan(grouping.tree);
  return grouping;
}

// The sizes of the root's two sides.
struct RootShape {
  uint64_t nl;
  uint64_t nr;
};

// A root value equal to the answer is exact: the answer is an integer of at
// most 2^63 in magnitude, which no guard refuses, and a failed subtree makes
// every root value above it NaN.
struct ArrangementSearch {
  std::vector<std::string> numbers;  ///< as written in formulas
  std::vector<double> par;
  SearchRun* run;
  SubtreeValues* values;
  double answer;
  std::string answer_suffix;
  /// Printed formulas that an earlier grouping writes alike without giving
  /// the answer: only a record tells their repeats.
  FormulaKeySet printed;
  const Grouping* grouping = nullptr;
  Tree first;  ///< scratch for the first grouping written alike
  bool exact_without_division = false;
  std::vector<uint64_t> hits;
  std::vector<double> buffer;
  std::string lines;

  uint64_t root_piece() const { return values->limits().root_piece; }

  // A formula repeats a printed line when the first grouping written alike
  // is an earlier one and an answer too. When that one is no answer, a
  // grouping between the two may be: then the record decides.
  bool is_repeat(const Tree& tree, uint64_t ope_index) {
    if (leans_left(grouping->lean, ope_index)) return false;
    // Without divisions a grouping leans left exactly when it is the first
    // written alike, and where no value can round, every grouping written
    // alike gives the same value: the first is an answer too.
    if (exact_without_division && !has_division(ope_index, static_cast<int>(par.size()))) {
      return true;
    }
    DoubleResult value = first_written_alike(tree, ope_index, par, &first);
    if (same_grouping(first, tree)) return false;
    if (value.result && value.num == answer) return true;
    return !insert_key(&printed, formula_key(grouping->plan, ope_index));
  }

  // Returns false once the count limit is used up.
  bool report(const Tree& tree, uint64_t ope_index) {
    if (is_repeat(tree, ope_index)) return true;
    lines += formula_text(tree, numbers, ope_index, run->com_flag);
    lines += answer_suffix;
    if (run->max_count > 0) --run->max_count;
    return run->max_count != 0;
  }

  bool print_lines() {
    bool printed = lines.empty() || run->print(lines);
    lines.clear();
    if (!printed) run->output_lost = true;
    return printed;
  }

  // The answers of one scan are found together and go out together, in
  // operator-row order. Should memory run out on the way, the lines found
  // so far still go out.
  bool report_hits(const Tree& tree) {
    std::sort(hits.begin(), hits.end());
    bool go_on = true;
    try {
      for (uint64_t row : hits) {
        go_on = report(tree, row);
        if (!go_on) break;
      }
    } catch (const std::bad_alloc&) {
      print_lines();
      throw;
    }
    hits.clear();
    return print_lines() && go_on;
  }

  // Scans fixed op varying[i] (or varying[i] op fixed) for i in
  // first..first+count-1.
  template <Varying kSide>
  void collect(RootShape shape, double fixed, uint64_t fixed_index, const double* varying,
               uint64_t first, uint64_t count) {
    for (uint64_t b = first; b < first + count; b += kScanBlock) {
      uint64_t len = std::min(kScanBlock, first + count - b);
      for (unsigned ops = answer_ops(kSide, fixed, varying + b, len, answer); ops; ops &= ops - 1) {
        Operator op = static_cast<Operator>(std::countr_zero(ops));
        for (uint64_t m = answer_mask(kSide, op, fixed, varying + b, len, answer); m; m &= m - 1) {
          uint64_t i = b + std::countr_zero(m);
          hits.push_back(kSide == Varying::kRight ? join_rows(fixed_index, op, i, shape.nr)
                                                  : join_rows(i, op, fixed_index, shape.nr));
        }
      }
    }
  }

  // Both children held whole: the root is never written out, only compared.
  // The longer side runs in the inner loop.
  bool scan_root_tables(const Tree& tree, RootShape shape, const double* lv, const double* rv) {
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
      if (!report_hits(tree)) return false;
    }
    return true;
  }

  // Children too large to hold: root values are computed piece by piece.
  bool scan_root_pieces(const Tree& tree, uint64_t row_count) {
    for (uint64_t start = 0; start < row_count; start += root_piece()) {
      uint64_t count = std::min(root_piece(), row_count - start);
      buffer.resize(count);
      values->unguarded_root_values(start, count, buffer.data());
      for (uint64_t i = 0; i < count; ++i) {
        if (buffer[i] == answer) hits.push_back(start + i);
      }
      if (!report_hits(tree)) return false;
    }
    return true;
  }

  bool search_grouping(const Grouping& grouping) {
    const Tree& tree = grouping.tree;
    values->set_tree(&tree, &grouping.table_keys);
    this->grouping = &grouping;
    const TreeNode& root = tree.nodes[tree.root];
    const double* lv = values->whole_values(root.left);
    const double* rv = lv ? values->whole_values(root.right) : nullptr;
    if (!lv || !rv) return scan_root_pieces(tree, table_size(root));
    RootShape shape{table_size(tree.nodes[root.left]), table_size(tree.nodes[root.right])};
    return scan_root_tables(tree, shape, lv, rv);
  }
};

// Sums, differences and products of these numbers stay below 2^53 in
// magnitude, so they are exact integers whatever the grouping:
// |x op y| <= (|x| + 1)(|y| + 1) - 1 for op + - ×.
bool exact_without_division(const std::vector<double>& par) {
  const double kExactBound = std::bit_cast<double>(0x4340000000000000ull);  // 2^53
  double bound = 1;
  for (double value : par) {
    bound *= std::fabs(value) + 1;
    if (!(bound <= kExactBound)) return false;
  }
  return true;
}

}  // namespace

struct FormulaSearch::Caches {
  SubtreeValues values;  ///< kept across arrangements of the run
  /// For small counts of numbers, every grouping, kept across arrangements.
  std::vector<Grouping> groupings;
};

FormulaSearch::FormulaSearch(SearchRun* run, const TableLimits& limits)
    : run_(run), caches_(new Caches{SubtreeValues(limits), {}}) {}

FormulaSearch::~FormulaSearch() = default;

IntResult order_row_count(int64_t par_count) { return kai(par_count - 1); }

IntResult operator_row_count(int64_t par_count) { return pow_int(4, par_count - 1); }

// Two order rows that group the numbers the same way give the same trials,
// so only the first row of each grouping is evaluated.
bool FormulaSearch::search_arrangement(const std::vector<int64_t>& par) {
  if (run_->max_count == 0 || run_->output_lost) return false;
  int n = static_cast<int>(par.size());
  SubtreeValues* values = &caches_->values;
  std::vector<double> par_values(par.begin(), par.end());
  values->set_arrangement(par_values);
  ArrangementSearch search{number_texts(par),
                           par_values,
                           run_,
                           values,
                           static_cast<double>(run_->ans),
                           "=",
                           {},
                           {},
                           {},
                           {},
                           {},
                           {},
                           {}};
  search.exact_without_division = exact_without_division(par_values);
  search.answer_suffix += integer_text(run_->ans);
  search.answer_suffix += '\n';
  std::vector<Grouping>& kept = caches_->groupings;
  if (!kept.empty()) {
    for (const Grouping& grouping : kept) {
      if (!search.search_grouping(grouping)) return false;
    }
    return true;
  }
  bool keep = n <= kMostNumbersForKeptGroupings;
  std::vector<int> row = first_grouping_row(n);
  do {
    Grouping grouping = make_grouping(row, n, values->limits());
    bool go_on = search.search_grouping(grouping);
    if (keep) kept.push_back(std::move(grouping));
    if (!go_on) {
      kept.clear();  // not all of them were made
      return false;
    }
  } while (next_grouping_row(&row, n));
  return true;
}
