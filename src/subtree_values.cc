#include "subtree_values.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "arith.h"
#include "kernels.h"

namespace {

// Tables up to this size are computed whole and kept while the grouping
// lasts; larger ones are computed in pieces, as far as they are asked for.
const uint64_t kMaterializeMax = uint64_t{1} << 20;
// Tables up to this size are also kept across groupings, by shape.
const uint64_t kSharedMax = uint64_t{1} << 12;
// How much of a large table one piece covers.
const uint64_t kPieceSize = uint64_t{1} << 16;

const double kFailed = std::numeric_limits<double>::quiet_NaN();

// A failed operand fails the step whatever the guard would make of it.
double guarded_value(int op, double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return kFailed;
  DoubleResult r = apply_operator(op, a, b);
  return r.result ? r.num : kFailed;
}

// Results the fast bound cannot vouch for go through the guarded function.
void guard_run(int op, double l, const double* r, uint64_t len, double* out) {
  for (uint64_t i = 0; i < len; ++i) {
    if (std::fabs(out[i]) >= kFastBound) out[i] = guarded_value(op, l, r[i]);
  }
}

void guard_rows(const double* lv, uint64_t nl, const double* rv, uint64_t nr, double* out) {
  for (uint64_t i = 0; i < nl; ++i) {
    for (int op = 0; op < 4; ++op) guard_run(op, lv[i], rv, nr, out + (i * 4 + op) * nr);
  }
}

void guard_single_right(const double* lv, uint64_t nl, double r, double* out) {
  for (uint64_t i = 0; i < 4 * nl; ++i) {
    if (std::fabs(out[i]) >= kFastBound) out[i] = guarded_value(i % 4, lv[i / 4], r);
  }
}

struct Range {
  uint64_t start;
  uint64_t count;
};

const double* node_values(SubtreeValues* values, int index, Range range,
                          std::vector<double>* scratch);

void compute_range(SubtreeValues* values, int index, Range range, double* out, bool guard);

const TreeNode& node_of(const SubtreeValues* values, int index) {
  return values->tree->nodes[index];
}

uint64_t shared_key(const TreeNode& node, int shape) {
  return (uint64_t(node.lo) << 48) | (uint64_t(node.hi) << 32) | uint32_t(shape);
}

// The smallest spare that holds size entries, or a new one.
std::vector<double> take_spare(SubtreeValues* values, uint64_t size) {
  std::vector<std::vector<double>>& spares = values->spare_tables;
  auto best = spares.end();
  for (auto it = spares.begin(); it != spares.end(); ++it) {
    if (it->size() >= size && (best == spares.end() || it->size() < best->size())) best = it;
  }
  if (best == spares.end()) return std::vector<double>(size);
  std::vector<double> table = std::move(*best);
  spares.erase(best);
  return table;
}

const double* own_table(SubtreeValues* values, int index) {
  std::vector<double>& table = values->own_tables[index];
  if (table.empty()) {
    uint64_t size = table_size(node_of(values, index));
    table = take_spare(values, size);
    compute_range(values, index, {0, size}, table.data(), true);
  }
  return table.data();
}

const double* whole_table(SubtreeValues* values, int index) {
  int shape = values->shapes[index];
  if (shape < 0) return own_table(values, index);
  std::vector<double>& table = values->shared_tables[shared_key(node_of(values, index), shape)];
  if (table.empty()) {
    table.resize(table_size(node_of(values, index)));
    compute_range(values, index, {0, table.size()}, table.data(), true);
  }
  return table.data();
}

const double* node_values(SubtreeValues* values, int index, Range range,
                          std::vector<double>* scratch) {
  const TreeNode& node = node_of(values, index);
  if (node.left < 0) return &values->par[node.lo];
  if (table_size(node) <= kMaterializeMax) return whole_table(values, index) + range.start;
  scratch->resize(range.count);
  compute_range(values, index, range, scratch->data(), true);
  return scratch->data();
}

void compute_range(SubtreeValues* values, int index, Range range, double* out, bool guard) {
  const TreeNode& node = node_of(values, index);
  uint64_t nr = table_size(node_of(values, node.right));
  uint64_t span = 4 * nr;
  uint64_t end = range.start + range.count;
  uint64_t first_left = range.start / span;
  uint64_t left_count = (end - 1) / span - first_left + 1;
  std::vector<double> left_scratch;
  std::vector<double> right_scratch;
  const double* lv = node_values(values, node.left, {first_left, left_count}, &left_scratch);

  if (nr == 1 && range.start % 4 == 0 && range.count % 4 == 0) {
    double r = values->par[node_of(values, node.right).lo];
    if (!combine_single_right(lv, left_count, r, out) && guard) {
      guard_single_right(lv, left_count, r, out);
    }
    return;
  }
  bool whole_right = nr <= kMaterializeMax;
  const double* rv_whole =
      whole_right ? node_values(values, node.right, {0, nr}, &right_scratch) : nullptr;
  if (whole_right && range.start % span == 0 && range.count % span == 0) {
    if (!combine_rows(lv, left_count, rv_whole, nr, out) && guard) {
      guard_rows(lv, left_count, rv_whole, nr, out);
    }
    return;
  }
  for (uint64_t pos = range.start; pos < end;) {
    uint64_t li = pos / span;
    uint64_t op = (pos % span) / nr;
    uint64_t ri = pos % nr;
    uint64_t len = std::min(nr - ri, end - pos);
    const double* rv = whole_right ? rv_whole + ri
                                   : node_values(values, node.right, {ri, len}, &right_scratch);
    double* o = out + (pos - range.start);
    double l = lv[li - first_left];
    if (!combine_run(static_cast<int>(op), l, rv, len, o) && guard) {
      guard_run(static_cast<int>(op), l, rv, len, o);
    }
    pos += len;
  }
}

int shape_of(SubtreeValues* values, const TreeNode& node) {
  if (node.left < 0) return 0;
  if (table_size(node) > kSharedMax) return -1;
  std::pair<int, int> children = {values->shapes[node.left], values->shapes[node.right]};
  auto found = values->shape_ids.find(children);
  if (found != values->shape_ids.end()) return found->second;
  int id = static_cast<int>(values->shape_ids.size()) + 1;
  values->shape_ids.emplace(children, id);
  return id;
}

}  // namespace

uint64_t table_size(const TreeNode& node) { return uint64_t{1} << (2 * (node.hi - node.lo)); }

void set_arrangement(SubtreeValues* values, const std::vector<double>& par) {
  size_t changed = 0;
  while (changed < par.size() && changed < values->par.size() &&
         std::bit_cast<uint64_t>(par[changed]) == std::bit_cast<uint64_t>(values->par[changed])) {
    ++changed;
  }
  if (values->par.size() != par.size()) changed = 0;
  std::erase_if(values->shared_tables, [changed](const auto& entry) {
    uint64_t hi = (entry.first >> 32) & 0xFFFF;
    return hi >= changed;
  });
  values->par = par;
}

void set_tree(SubtreeValues* values, const Tree* tree) {
  values->tree = tree;
  values->shapes.assign(tree->nodes.size(), -1);
  for (std::vector<double>& table : values->own_tables) {
    if (!table.empty()) values->spare_tables.push_back(std::move(table));
  }
  values->own_tables.assign(tree->nodes.size(), {});
  // Children come before their parents in the node list.
  for (size_t i = 0; i < tree->nodes.size(); ++i) {
    values->shapes[i] = shape_of(values, tree->nodes[i]);
  }
}

const double* whole_values(SubtreeValues* values, int index) {
  const TreeNode& node = node_of(values, index);
  if (node.left < 0) return &values->par[node.lo];
  if (table_size(node) > kMaterializeMax) return nullptr;
  return whole_table(values, index);
}

void root_values(SubtreeValues* values, uint64_t start, uint64_t count, double* out) {
  compute_range(values, values->tree->root, {start, count}, out, false);
}
