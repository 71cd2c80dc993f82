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

// Scan blocks: a block without the answer is passed over at vector speed.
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
  const std::vector<int64_t>& par;
  SearchRun* run;
  double answer;
  std::string answer_suffix;
  FormulaKeySet printed;
  KeyPlan plan;
  std::vector<uint64_t> hits;
  std::vector<double> buffer;
  std::string lines;

  uint64_t root_piece() const { return run->values.limits.root_piece; }

  // Returns false once the count limit is used up.
  bool report(const Tree& tree, uint64_t ope_index) {
    if (!insert_key(&printed, formula_key(plan, ope_index))) return true;
    lines += formula_text(tree, par, ope_index, run->com_flag);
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
        for (uint64_t ri = b; ri < b + len; ++ri) {
          if (plain_operation(op, l, rv[ri]) == answer) hits.push_back(shape.row(li, op, ri));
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
          for (uint64_t li = b; li < b + len; ++li) {
            if (plain_operation(op, lv[li], r) == answer) hits.push_back(shape.row(li, op, ri));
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

  bool search_grouping(const Tree& tree, uint64_t row_count) {
    set_tree(&run->values, &tree);
    plan = key_plan(tree);
    const TreeNode& root = tree.nodes[tree.root];
    const double* lv = whole_values(&run->values, root.left);
    const double* rv = lv ? whole_values(&run->values, root.right) : nullptr;
    if (!lv || !rv) return scan_root_pieces(tree, row_count);
    RootShape shape{table_size(tree.nodes[root.left]), table_size(tree.nodes[root.right])};
    return scan_root_tables(tree, shape, lv, rv);
  }
};

}  // namespace

IntResult order_row_count(int64_t par_count) { return kai(par_count - 1); }

IntResult operator_row_count(int64_t par_count) { return pow_int(4, par_count - 1); }

// Two order rows that group the numbers the same way give the same trials,
// so only the first row of each grouping is evaluated.
void search_arrangement(const std::vector<int64_t>& par, SearchRun* run) {
  if (run->max_count == 0) return;
  int n = static_cast<int>(par.size());
  set_arrangement(&run->values, std::vector<double>(par.begin(), par.end()));
  ArrangementSearch search{par, run, static_cast<double>(run->ans), "=", {}, {}, {}, {}, {}};
  search.answer_suffix += integer_text(run->ans);
  search.answer_suffix += '\n';
  uint64_t row_count = uint64_t{1} << (2 * (n - 1));
  std::vector<int> row = first_grouping_row(n);
  do {
    Tree tree = tree_of_row(row, n);
    if (!search.search_grouping(tree, row_count)) return;
  } while (next_grouping_row(&row, n));
}
