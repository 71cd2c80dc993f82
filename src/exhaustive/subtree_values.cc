#include "exhaustive/subtree_values.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "core/arith.h"
#include "core/bit_layouts.h"
#include "core/operator_row.h"
#include "exhaustive/kernels.h"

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

// A part l + (x ± y) is written as (l + x) ± y is, and l × (x × y) as
// (l × x) × y; the enclosing rules see only whether a part is a sum or
// difference, a product or a quotient, which the regrouping keeps, so the
// two are written alike wherever they stand. The regrouped one comes
// earlier in the search's order. Where it is also worth the same, every
// formula that holds the part has an earlier one written and worth the
// same, and never prints: its value is failed here and the scan passes it
// over. Below kFastBound the plain steps are the guarded ones. A product
// over a quotient is left alone: as a divisor, (l × x) ÷ y is enclosed and
// l × (x ÷ y) is not (regroups_written_alike). The table cannot tell
// where its parts will stand.
void SubtreeValues::fail_sure_repeats(int index, double* table) {
  const TreeNode& right = node(node(index).right);
  if (right.left < 0) return;
  // Parts of a table held whole are held whole too.
  const double* lv = whole_values(node(index).left);
  const double* xv = whole_values(right.left);
  const double* yv = whole_values(right.right);
  uint64_t nl = table_size(node(node(index).left));
  uint64_t nx = table_size(node(right.left));
  uint64_t ny = table_size(node(right.right));
  uint64_t nr = 4 * nx * ny;
  for (uint64_t li = 0; li < nl; ++li) {
    fail_regrouped(kAdd, lv[li], xv, nx, yv, ny, table + (li * 4 + kAdd) * nr);
    fail_regrouped(kMul, lv[li], xv, nx, yv, ny, table + (li * 4 + kMul) * nr);
  }
}

// The plain IEEE results first; where one of them could have been refused,
// the guarded functions, when kGuarded asks for them.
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
