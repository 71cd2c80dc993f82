/*
 * Computes the values a subtree of a grouping takes under every row of operators, a failed step
 * being held as NaN. Results are laid out by left value, then operator, then right value, and
 * compute_range fills a stretch of them from the two children. Subtrees up to materialize_max are
 * kept as whole tables, shared between groupings and arrangements; larger ones are computed in
 * pieces. Call set_arrangement first, then set_tree with the shapes from tree_shapes, then
 * whole_values and root_values.
 */
#include "subtree_values.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "arith.h"
#include "kernels.h"

namespace {

const double kFailed = std::numeric_limits<double>::quiet_NaN();

// A failed operand fails the step whatever the guard would make of it.
double guarded_value(int op, double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return kFailed;
  DoubleResult r = apply_operator(op, a, b);
  return r.result ? r.num : kFailed;
}

// Results the fast bound cannot vouch for go through the guarded function.
void guard_run(int op, double l, const double* r, uint64_t len, double* out) {
  for (uint64_t i = next_to_guard(out, 0, len); i < len; i = next_to_guard(out, i + 1, len)) {
    out[i] = guarded_value(op, l, r[i]);
  }
}

// Index i is (left * 4 + operator) * nr + right. With nr 4, i = 22 gives 22 / 4 = 5, so operator 1
// and left value 1, and right value 22 % 4 = 2.
void guard_rows(const double* lv, uint64_t nl, const double* rv, uint64_t nr, double* out) {
  uint64_t len = 4 * nl * nr;
  for (uint64_t i = next_to_guard(out, 0, len); i < len; i = next_to_guard(out, i + 1, len)) {
    out[i] = guarded_value(static_cast<int>(i / nr % 4), lv[i / nr / 4], rv[i % nr]);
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

// Keyed by span and shape rather than by node, so groupings with the same subtree over the same
// numbers share its table. hi must fit 16 bits, or it would run into lo.
uint64_t table_key(const TreeNode& node, int shape) {
  return (uint64_t(node.lo) << 48) | (uint64_t(node.hi) << 32) | uint32_t(shape);
}

uint64_t table_hi(uint64_t key) { return (key >> 32) & 0xFFFF; }

bool is_large(const SubtreeValues* values, const CachedTable& table) {
  return table.size > values->limits.small_table_max;
}

// A large table that leaves the cache keeps its storage as a spare: fresh
// memory from the system costs a page fault per page on first touch.
void retire(SubtreeValues* values, std::unordered_map<uint64_t, CachedTable>::iterator it) {
  if (is_large(values, it->second)) {
    values->spare_tables[it->second.size].push_back(std::move(it->second.values));
  }
  values->tables.erase(it);
}

void free_spares(SubtreeValues* values) {
  for (auto& [size, spares] : values->spare_tables) {
    // Spares still count in large_table_bytes; their bytes come off here, as the memory is given
    // back.
    values->large_table_bytes -= spares.size() * size * sizeof(double);
    spares.clear();
  }
}

// Retires the large tables that served longest ago until those in use fill
// three quarters of the budget; tables of the current grouping stay, as
// pointers into them are in use.
void retire_oldest(SubtreeValues* values) {
  std::vector<std::pair<uint64_t, uint64_t>> candidates;  // last used, key
  uint64_t in_use = values->large_table_bytes;
  for (const auto& [size, spares] : values->spare_tables) {
    in_use -= spares.size() * size * sizeof(double);
  }
  for (const auto& [key, table] : values->tables) {
    if (is_large(values, table) && table.last_used < values->grouping_count) {
      candidates.push_back({table.last_used, key});
    }
  }
  std::sort(candidates.begin(), candidates.end());
  for (const auto& candidate : candidates) {
    // With a budget of 2 MiB, retiring stops once at most 1.5 MiB is in use.
    if (in_use <= values->limits.large_table_budget / 4 * 3) break;
    auto found = values->tables.find(candidate.second);
    in_use -= found->second.size * sizeof(double);
    retire(values, found);
  }
}

std::unique_ptr<double[]> take_spare(SubtreeValues* values, uint64_t size) {
  std::vector<std::unique_ptr<double[]>>& spares = values->spare_tables[size];
  if (spares.empty()) return nullptr;
  std::unique_ptr<double[]> storage = std::move(spares.back());
  spares.pop_back();
  return storage;
}

// Storage for a large table: a spare of its size, or new memory within the
// budget, retiring old tables when it is full.
std::unique_ptr<double[]> large_storage(SubtreeValues* values, uint64_t size) {
  if (auto spare = take_spare(values, size)) return spare;
  uint64_t bytes = size * sizeof(double);
  if (values->large_table_bytes + bytes > values->limits.large_table_budget) {
    retire_oldest(values);
    // retire_oldest may just have made a spare of this very size, which saves freeing and
    // allocating.
    if (auto spare = take_spare(values, size)) return spare;
    free_spares(values);
  }
  values->large_table_bytes += bytes;
  return std::unique_ptr<double[]>(new double[size]);
}

double* new_table(SubtreeValues* values, uint64_t key, uint64_t size) {
  // Marked as in use at once: the tables it is made from may need room.
  CachedTable& table = values->tables[key];
  table.last_used = values->grouping_count;
  table.size = size;
  if (size > values->limits.small_table_max) {
    table.values = large_storage(values, size);
  } else {
    table.values.reset(new double[size]);
  }
  return table.values.get();
}

// Looks in found, then in the cache, and computes the table last. A cache hit renews last_used, or
// retire_oldest could take the table while found still points to it.
const double* whole_table(SubtreeValues* values, int index) {
  if (values->found[index]) return values->found[index];
  const TreeNode& node = node_of(values, index);
  uint64_t key = table_key(node, (*values->shapes)[index]);
  auto cached = values->tables.find(key);
  const double* table;
  if (cached != values->tables.end()) {
    cached->second.last_used = values->grouping_count;
    table = cached->second.values.get();
  } else {
    uint64_t size = table_size(node);
    double* made = new_table(values, key, size);
    compute_range(values, index, {0, size}, made, true);
    table = made;
  }
  values->found[index] = table;
  return table;
}

// Points at the first value of the range: in par for a single number, in the kept table, or in
// scratch for a node of shape -1, where it holds until scratch is used again.
const double* node_values(SubtreeValues* values, int index, Range range,
                          std::vector<double>* scratch) {
  const TreeNode& node = node_of(values, index);
  if (node.left < 0) return &values->par[node.lo];
  if ((*values->shapes)[index] >= 0) return whole_table(values, index) + range.start;
  scratch->resize(range.count);
  compute_range(values, index, range, scratch->data(), true);
  return scratch->data();
}

// The node must have children and the range at least one value, since end - 1 picks the last left
// value. With nr 16 a left value spans 64 results, so {100, 60} takes left values 1 to 159 / 64 =
// 2, in runs of 12, 16, 16 and 16.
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
      guard_rows(lv, left_count, &r, 1, out);
    }
    return;
  }
  // Up to materialize_max the right child is read in place; past it, each run below computes just
  // its own piece, overwriting the last one in right_scratch.
  bool whole_right = nr <= values->limits.materialize_max;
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
    const double* rv =
        whole_right ? rv_whole + ri : node_values(values, node.right, {ri, len}, &right_scratch);
    double* o = out + (pos - range.start);
    double l = lv[li - first_left];
    if (!combine_run(static_cast<int>(op), l, rv, len, o) && guard) {
      guard_run(static_cast<int>(op), l, rv, len, o);
    }
    pos += len;
  }
}

// A single number is 0, a subtree too large to keep is -1, and others count from 1 as first met.
// If the pair (0, 0) gets 1, (a b) c is the pair (1, 0) and a (b c) the pair (0, 1), each with its
// own id.
int shape_of(SubtreeValues* values, const TreeNode& node, const std::vector<int>& shapes) {
  if (node.left < 0) return 0;
  if (table_size(node) > values->limits.materialize_max) return -1;
  std::pair<int, int> children = {shapes[node.left], shapes[node.right]};
  auto found = values->shape_ids.find(children);
  if (found != values->shape_ids.end()) return found->second;
  int id = static_cast<int>(values->shape_ids.size()) + 1;
  values->shape_ids.emplace(children, id);
  return id;
}

}  // namespace

// Four operators for each of the hi - lo gaps: numbers 2 to 5 give 4 * 4 * 4 = 64. The shift needs
// hi - lo below 32.
uint64_t table_size(const TreeNode& node) { return uint64_t{1} << (2 * (node.hi - node.lo)); }

// Keeps the tables whose numbers all lie in the unchanged prefix: from 1 2 3 4 to 1 2 4 3, changed
// is 2 and tables with hi up to 1 stay. found is not reset, so set_tree must follow before values
// are read.
void set_arrangement(SubtreeValues* values, const std::vector<double>& par) {
  size_t changed = 0;
  while (changed < par.size() && changed < values->par.size() &&
         std::bit_cast<uint64_t>(par[changed]) == std::bit_cast<uint64_t>(values->par[changed])) {
    ++changed;
  }
  if (values->par.size() != par.size()) changed = 0;
  for (auto it = values->tables.begin(); it != values->tables.end();) {
    if (table_hi(it->first) < changed) {
      ++it;
      continue;
    }
    // Erasing invalidates the erased entry's iterator, so it moves on first.
    retire(values, it++);
  }
  values->par = par;
}

std::vector<int> tree_shapes(SubtreeValues* values, const Tree& tree) {
  std::vector<int> shapes(tree.nodes.size(), -1);
  // Children come before their parents in the node list.
  for (size_t i = 0; i < tree.nodes.size(); ++i) {
    shapes[i] = shape_of(values, tree.nodes[i], shapes);
  }
  return shapes;
}

// Keeps the pointers, so tree and shapes must outlive the reads that follow. Raising
// grouping_count lets the last grouping's tables be retired, so found must drop its pointers to
// them.
void set_tree(SubtreeValues* values, const Tree* tree, const std::vector<int>* shapes) {
  values->tree = tree;
  values->shapes = shapes;
  ++values->grouping_count;
  values->found.assign(tree->nodes.size(), nullptr);
}

const double* whole_values(SubtreeValues* values, int index) {
  const TreeNode& node = node_of(values, index);
  if (node.left < 0) return &values->par[node.lo];
  if ((*values->shapes)[index] < 0) return nullptr;
  return whole_table(values, index);
}

// The children's values are guarded, the root's are not: entries next_to_guard would pick out stay
// as the kernels wrote them, and the caller must guard them before relying on them.
void root_values(SubtreeValues* values, uint64_t start, uint64_t count, double* out) {
  compute_range(values, values->tree->root, {start, count}, out, false);
}
