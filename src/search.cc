#include "search.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "formula.h"
#include "grouping.h"
#include "integer.h"

namespace {

// Root values are produced and scanned this many at a time, so that an
// answer is printed soon after it is reached and memory stays small.
const uint64_t kRootPiece = uint64_t{1} << 16;
// Scan blocks: a block without the answer is passed over at vector speed.
const uint64_t kScanBlock = 64;

struct ArrangementSearch {
  const std::vector<int64_t>& par;
  SearchRun* run;
  double answer;
  std::string answer_suffix;
  std::unordered_set<std::string> printed;

  // Returns false once the count limit is used up.
  bool report(const Tree& tree, uint64_t ope_index) {
    std::string text = formula_text(tree, par, ope_index, run->com_flag);
    if (!printed.insert(text).second) return true;
    run->print(text + answer_suffix);
    if (run->max_count > 0) --run->max_count;
    return run->max_count != 0;
  }

  bool scan_block(const Tree& tree, const double* v, uint64_t len, uint64_t first_index) {
    bool any = false;
    for (uint64_t i = 0; i < len; ++i) any |= v[i] == answer;
    if (!any) return true;
    for (uint64_t i = 0; i < len; ++i) {
      if (v[i] == answer && !report(tree, first_index + i)) return false;
    }
    return true;
  }

  // A root value equal to the answer is exact: the answer is an integer of
  // at most 2^63 in magnitude, which no guard refuses, and a failed subtree
  // makes every root value above it NaN.
  bool search_grouping(const Tree& tree, uint64_t row_count, std::vector<double>* buffer) {
    set_tree(&run->values, &tree);
    for (uint64_t start = 0; start < row_count; start += kRootPiece) {
      uint64_t count = std::min(kRootPiece, row_count - start);
      buffer->resize(count);
      root_values(&run->values, start, count, buffer->data());
      for (uint64_t b = 0; b < count; b += kScanBlock) {
        uint64_t len = std::min(kScanBlock, count - b);
        if (!scan_block(tree, buffer->data() + b, len, start + b)) return false;
      }
    }
    return true;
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
  ArrangementSearch search{par, run, static_cast<double>(run->ans), "=" + integer_text(run->ans),
                           {}};
  uint64_t row_count = uint64_t{1} << (2 * (n - 1));
  std::vector<double> buffer;
  std::vector<int> row = first_grouping_row(n);
  do {
    Tree tree = tree_of_row(row, n);
    if (!search.search_grouping(tree, row_count, &buffer)) return;
  } while (next_grouping_row(&row, n));
}
