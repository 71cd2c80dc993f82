#include "search.h"

#include <algorithm>
#include <bit>
#include <string>

#include "formula.h"
#include "formula_key.h"
#include "grouping.h"
#include "integer.h"
#include "kernels.h"

namespace {

// Up to this many numbers (1,430 groupings) every grouping is kept for the
// arrangements that follow the first.
const int kMostNumbersForKeptGroupings = 9;
// Scan blocks: a block without the answer is passed over at vector speed;
// in one with it, a bit mask of 64 tells where.
const uint64_t kScanBlock = 64;

// Whatever the loop order, the operator row of a root value is
// (left index * 4 + operator) * right size + right index.
struct RootShape {
  uint64_t nl;
  uint64_t nr;
  uint64_t row(uint64_t li, unsigned op, uint64_t ri) const { return (li * 4 + op) * nr + ri; }
};

// A root value equal to the answer is exact: the answer is an integer of at
// most 2^63 in magnitude, which no guard refuses, and a failed subtree makes
// every root value above it NaN.
struct ArrangementSearch {
  std::vector<std::string> numbers;  ///< as written in formulas
  SearchRun* run;
  double answer;
  std::string answer_suffix;
  FormulaKeySet printed;
  const KeyPlan* plan = nullptr;
  std::vector<uint64_t> hits;
  std::vector<double> buffer;
  std::string lines;

  uint64_t root_piece() const { return run->values.limits.root_piece; }

  // Returns false once the count limit is used up.
  bool report(const Tree& tree, uint64_t ope_index) {
    if (!insert_key(&printed, formula_key(*plan, ope_index))) return true;
    lines += formula_text(tree, numbers, ope_index, run->com_flag);
    lines += answer_suffix;
    if (run->max_count > 0) --run->max_count;
    return run->max_count != 0;
  }

  // The answers of one scan are found together and go out together, in
  // operator-row order.
  bool report_hits(const Tree& tree) {
    std::sort(hits.begin(), hits.end());
    bool go_on = true;
    for (uint64_t row : hits) {
      go_on = report(tree, row);
      if (!go_on) break;
    }
    hits.clear();
    if (!lines.empty()) run->print(lines);
    lines.clear();
    return go_on;
  }

  void collect_along_right(RootShape shape, const double* lv, uint64_t li, const double* rv) {
    double l = lv[li];
    for (uint64_t b = 0; b < shape.nr; b += kScanBlock) {
      uint64_t len = std::min(kScanBlock, shape.nr - b);
      for (unsigned ops = answer_ops_right(l, rv + b, len, answer); ops; ops &= ops - 1) {
        unsigned op = std::countr_zero(ops);
        for (uint64_t m = answer_mask_right(op, l, rv + b, len, answer); m; m &= m - 1) {
          hits.push_back(shape.row(li, op, b + std::countr_zero(m)));
        }
      }
    }
  }

  void collect_along_left(RootShape shape, const double* lv, uint64_t first, uint64_t count,
                          const double* rv) {
    for (uint64_t ri = 0; ri < shape.nr; ++ri) {
      double r = rv[ri];
      for (uint64_t b = first; b < first + count; b += kScanBlock) {
        uint64_t len = std::min(kScanBlock, first + count - b);
        for (unsigned ops = answer_ops_left(lv + b, len, r, answer); ops; ops &= ops - 1) {
          unsigned op = std::countr_zero(ops);
          for (uint64_t m = answer_mask_left(op, lv + b, len, r, answer); m; m &= m - 1) {
            hits.push_back(shape.row(b + std::countr_zero(m), op, ri));
          }
        }
      }
    }
  }

  // Both children held whole: the root is never written out, only compared.
  bool scan_root_tables(const Tree& tree, RootShape shape, const double* lv, const double* rv) {
    uint64_t lefts_per_piece = std::max<uint64_t>(1, root_piece() / (4 * shape.nr));
    for (uint64_t first = 0; first < shape.nl; first += lefts_per_piece) {
      uint64_t count = std::min(lefts_per_piece, shape.nl - first);
      if (shape.nr >= shape.nl) {
        for (uint64_t li = first; li < first + count; ++li) collect_along_right(shape, lv, li, rv);
      } else {
        collect_along_left(shape, lv, first, count, rv);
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
      root_values(&run->values, start, count, buffer.data());
      for (uint64_t i = 0; i < count; ++i) {
        if (buffer[i] == answer) hits.push_back(start + i);
      }
      if (!report_hits(tree)) return false;
    }
    return true;
  }

  bool search_grouping(const Grouping& grouping, uint64_t row_count) {
    const Tree& tree = grouping.tree;
    set_tree(&run->values, &tree, &grouping.shapes);
    plan = &grouping.plan;
    const TreeNode& root = tree.nodes[tree.root];
    const double* lv = whole_values(&run->values, root.left);
    const double* rv = lv ? whole_values(&run->values, root.right) : nullptr;
    if (!lv || !rv) return scan_root_pieces(tree, row_count);
    RootShape shape{table_size(tree.nodes[root.left]), table_size(tree.nodes[root.right])};
    return scan_root_tables(tree, shape, lv, rv);
  }
};

Grouping make_grouping(const std::vector<int>& row, int n, SubtreeValues* values) {
  Grouping grouping{tree_of_row(row, n), {}, {}};
  grouping.plan = key_plan(grouping.tree);
  grouping.shapes = tree_shapes(values, grouping.tree);
  return grouping;
}

}  // namespace

IntResult order_row_count(int64_t par_count) { return kai(par_count - 1); }

IntResult operator_row_count(int64_t par_count) { return pow_int(4, par_count - 1); }

// Two order rows that group the numbers the same way give the same trials,
// so only the first row of each grouping is evaluated.
void search_arrangement(const std::vector<int64_t>& par, SearchRun* run) {
  if (run->max_count == 0) return;
  int n = static_cast<int>(par.size());
  set_arrangement(&run->values, std::vector<double>(par.begin(), par.end()));
  ArrangementSearch search{
      number_texts(par), run, static_cast<double>(run->ans), "=", {}, {}, {}, {}, {}};
  search.answer_suffix += integer_text(run->ans);
  search.answer_suffix += '\n';
  uint64_t row_count = uint64_t{1} << (2 * (n - 1));
  if (!run->groupings.empty()) {
    for (const Grouping& grouping : run->groupings) {
      if (!search.search_grouping(grouping, row_count)) return;
    }
    return;
  }
  bool keep = n <= kMostNumbersForKeptGroupings;
  std::vector<int> row = first_grouping_row(n);
  do {
    Grouping grouping = make_grouping(row, n, &run->values);
    bool go_on = search.search_grouping(grouping, row_count);
    if (keep) run->groupings.push_back(std::move(grouping));
    if (!go_on) {
      run->groupings.clear();  // not all of them were made
      return;
    }
  } while (next_grouping_row(&row, n));
}
