#include "exhaustive/subtree_values.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "core/arith.h"
#include "core/bit_layouts.h"
#include "core/operator_row.h"
#include "exhaustive/kernels.h"
#include "formula/written_alike.h"

namespace {

const double kFailed = std::numeric_limits<double>::quiet_NaN();

// A failed operand fails the step whatever the guard would make of it.
double guarded_value(Operator op, double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return kFailed;
  DoubleResult r = apply_operator(op, a, b);
  return r.ok ? r.num : kFailed;
}

// Results the fast bound cannot vouch for go through the guarded function.
void guard_run(Operator op, double l, const double* r, uint64_t len, double* out) {
  for (uint64_t i = next_to_guard(out, 0, len); i < len; i = next_to_guard(out, i + 1, len)) {
    out[i] = guarded_value(op, l, r[i]);
  }
}

void guard_rows(const double* lv, uint64_t nl, const double* rv, uint64_t nr, double* out) {
  uint64_t len = 4 * nl * nr;
  for (uint64_t i = next_to_guard(out, 0, len); i < len; i = next_to_guard(out, i + 1, len)) {
    out[i] = guarded_value(static_cast<Operator>(i / nr % 4), lv[i / nr / 4], rv[i % nr]);
  }
}

// A subtree's shape as bits, preorder: 1 for an inner node, 0 for a leaf,
// at most 2 * kMaxNumbers - 1 of them (bit_layouts.h).
struct TreeShape {
  uint64_t bits;
  int length;
};

TreeShape shape_of(const Tree& tree, int index) {
  const TreeNode& node = tree.nodes[index];
  if (node.left < 0) return {0, 1};
  TreeShape l = shape_of(tree, node.left);
  TreeShape r = shape_of(tree, node.right);
  int length = 1 + l.length + r.length;
  return {(uint64_t{1} << (length - 1)) | (l.bits << r.length) | r.bits, length};
}

// Position and shape name a table, in the layout of bit_layouts.h.
uint64_t table_key(const Tree& tree, int index) {
  const TreeNode& node = tree.nodes[index];
  return uint64_t(node.lo) << kTableLoShift | uint64_t(node.hi) << kTableHiShift |
         shape_of(tree, index).bits;
}

int table_hi(uint64_t key) {
  return static_cast<int>((key >> kTableHiShift) & ((uint64_t{1} << kTablePositionBits) - 1));
}

}  // namespace

uint64_t table_size(const TreeNode& node) { return row_count_of_gaps(node.hi - node.lo); }

SubtreeValues::SubtreeValues(const SubtreeLimits& limits)
    : limits_(limits), cache_(limits.small_table_max, limits.large_table_budget) {}

void SubtreeValues::set_arrangement(const std::vector<double>& par, bool leave_out_repeats) {
  size_t same = 0;
  while (same < par.size() && same < par_.size() &&
         std::bit_cast<uint64_t>(par[same]) == std::bit_cast<uint64_t>(par_[same])) {
    ++same;
  }
  if (par_.size() != par.size() || leave_out_repeats != leave_out_repeats_) same = 0;
  cache_.retire_if([same](uint64_t key) { return table_hi(key) >= static_cast<int>(same); });
  par_ = par;
  leave_out_repeats_ = leave_out_repeats;
}

std::vector<uint64_t> subtree_keys(const Tree& tree, const SubtreeLimits& limits) {
  std::vector<uint64_t> keys(tree.nodes.size(), 0);
  for (size_t i = 0; i < tree.nodes.size(); ++i) {
    const TreeNode& node = tree.nodes[i];
    if (node.left >= 0 && table_size(node) <= limits.materialize_max) {
      keys[i] = table_key(tree, static_cast<int>(i));
    }
  }
  return keys;
}

void SubtreeValues::set_tree(const Tree* tree, const std::vector<uint64_t>* keys) {
  tree_ = tree;
  keys_ = keys;
  cache_.start_grouping();
  found_.assign(tree->nodes.size(), nullptr);
}

const double* SubtreeValues::whole_values(int index) {
  if (node(index).left < 0) return &par_[node(index).lo];
  if ((*keys_)[index] == 0) return nullptr;
  return whole_table(index);
}

void SubtreeValues::unguarded_root_values(uint64_t start, uint64_t count, double* out) {
  compute_range<false>(tree_->root, {start, count}, out);
}

const double* SubtreeValues::whole_table(int index) {
  if (found_[index]) return found_[index];
  const double* table = cache_.find((*keys_)[index]);
  if (!table) {
    uint64_t size = table_size(node(index));
    double* made = cache_.make((*keys_)[index], size);
    guarded_range(index, {0, size}, made);
    if (leave_out_repeats_) fail_sure_repeats(index, made);
    table = made;
  }
  found_[index] = table;
  return table;
}

const double* SubtreeValues::node_values(int index, Range range, std::vector<double>* scratch) {
  if (node(index).left < 0) return &par_[node(index).lo];
  if ((*keys_)[index] != 0) return whole_table(index) + range.start;
  scratch->resize(range.count);
  guarded_range(index, range, scratch->data());
  return scratch->data();
}

void SubtreeValues::guarded_range(int index, Range range, double* out) {
  compute_range<true>(index, range, out);
}

// The plain IEEE results first; where one of them could have been refused,
// the guarded functions, when kGuarded asks for them.
// Where sums, differences and products stay exact, a part without a
// division that does not lean left at its top has the text and the value
// of the part regrouped to lean left throughout, which comes earlier in
// the search's order; so does every formula that holds it, wherever it
// stands, since the enclosing rules see only whether a part is a sum or
// difference, a product or a quotient. Such a formula never prints: its
// line is that of the earlier one, so its value is failed here and the
// scan passes it over. Parts lower down that do not lean left have failed
// in their own tables already.
void SubtreeValues::fail_sure_repeats(int index, double* table) {
  const TreeNode& left = node(node(index).left);
  const TreeNode& right = node(node(index).right);
  if (right.left < 0) return;
  int right_numbers = right.hi - right.lo + 1;
  int top_shift = kOperatorBits * (right.hi - gap_of(*tree_, right) - 1);
  uint64_t nr = table_size(right);
  const std::vector<uint64_t>& lefts = rows_without_division(left.hi - left.lo + 1);
  const std::vector<uint64_t>& rights = rows_without_division(right_numbers);
  for (Operator op : {kAdd, kSub, kMul}) {
    repeating_rights_.clear();
    for (uint64_t ri : rights) {
      if (!leans_over(op, static_cast<int>((ri >> top_shift) & 3))) repeating_rights_.push_back(ri);
    }
    if (repeating_rights_.empty()) continue;
    for (uint64_t li : lefts) {
      double* row = table + (li * 4 + op) * nr;
      for (uint64_t ri : repeating_rights_) row[ri] = kFailed;
    }
  }
}

const std::vector<uint64_t>& SubtreeValues::rows_without_division(int numbers) {
  std::vector<uint64_t>& rows = rows_without_division_[numbers];
  if (rows.empty()) {
    for (uint64_t row = 0; row < operator_rows(numbers); ++row) {
      if (!has_division(row, numbers)) rows.push_back(row);
    }
  }
  return rows;
}

template <bool kGuarded>
void SubtreeValues::compute_range(int index, Range range, double* out) {
  const TreeNode& parent = node(index);
  uint64_t nr = table_size(node(parent.right));
  uint64_t span = 4 * nr;
  uint64_t end = range.start + range.count;
  uint64_t first_left = range.start / span;
  uint64_t left_count = (end - 1) / span - first_left + 1;
  std::vector<double> left_scratch;
  std::vector<double> right_scratch;
  const double* lv = node_values(parent.left, {first_left, left_count}, &left_scratch);

  if (nr == 1 && range.start % 4 == 0 && range.count % 4 == 0) {
    double r = par_[node(parent.right).lo];
    if (!combine_single_right(lv, left_count, r, out) && kGuarded) {
      guard_rows(lv, left_count, &r, 1, out);
    }
    return;
  }
  bool whole_right = nr <= limits_.materialize_max;
  const double* rv_whole =
      whole_right ? node_values(parent.right, {0, nr}, &right_scratch) : nullptr;
  if (whole_right && range.start % span == 0 && range.count % span == 0) {
    if (!combine_rows(lv, left_count, rv_whole, nr, out) && kGuarded) {
      guard_rows(lv, left_count, rv_whole, nr, out);
    }
    return;
  }
  for (uint64_t pos = range.start; pos < end;) {
    uint64_t li = pos / span;
    Operator op = static_cast<Operator>((pos % span) / nr);
    uint64_t ri = pos % nr;
    uint64_t len = std::min(nr - ri, end - pos);
    const double* rv =
        whole_right ? rv_whole + ri : node_values(parent.right, {ri, len}, &right_scratch);
    double* o = out + (pos - range.start);
    double l = lv[li - first_left];
    if (!combine_run(op, l, rv, len, o) && kGuarded) guard_run(op, l, rv, len, o);
    pos += len;
  }
}
