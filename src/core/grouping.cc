#include "core/grouping.h"

#include <algorithm>
#include <array>

#include "core/operator_row.h"

namespace {

DoubleResult node_value(const Tree& tree, int index, uint64_t ope_index,
                        const std::vector<double>& par) {
  const TreeNode& node = tree.nodes[index];
  if (node.left < 0) return {par[node.lo], true};
  DoubleResult left = node_value(tree, node.left, ope_index, par);
  if (!left.result) return left;
  DoubleResult right = node_value(tree, node.right, ope_index, par);
  if (!right.result) return right;
  int n = static_cast<int>(par.size());
  return apply_operator(operator_of_gap(ope_index, gap_of(tree, node), n), left.num, right.num);
}

// A node's entry is the count of finished operands to its left when it is
// combined: the number of times the way down to it turns right.
void append_row(const Tree& tree, int index, int offset, std::vector<int>* row) {
  const TreeNode& node = tree.nodes[index];
  if (node.left < 0) return;
  append_row(tree, node.left, offset, row);
  append_row(tree, node.right, offset + 1, row);
  row->push_back(offset);
}

}  // namespace

std::vector<int> first_grouping_row(int n) { return std::vector<int>(n - 1, 0); }

bool next_grouping_row(std::vector<int>* row, int n) {
  std::vector<int>& e = *row;
  // The last entry is always 0, so the search for a digit to raise starts
  // one before it.
  for (int c = n - 3; c >= 0; --c) {
    if (e[c] < n - 2 - c) {
      ++e[c];
      for (int k = c + 1; k < n - 1; ++k) e[k] = std::max(0, e[k - 1] - 1);
      return true;
    }
  }
  return false;
}

Tree tree_of_row(const std::vector<int>& row, int n) {
  Tree tree;
  std::vector<int> live;
  for (int i = 0; i < n; ++i) {
    tree.nodes.push_back({-1, -1, i, i});
    live.push_back(i);
  }
  for (int point : row) {
    int left = live[point];
    int right = live[point + 1];
    tree.nodes.push_back({left, right, tree.nodes[left].lo, tree.nodes[right].hi});
    live[point] = static_cast<int>(tree.nodes.size()) - 1;
    live.erase(live.begin() + point + 1);
  }
  tree.root = live[0];
  return tree;
}

DoubleResult tree_value(const Tree& tree, uint64_t ope_index, const std::vector<double>& par) {
  return node_value(tree, tree.root, ope_index, par);
}

IntResult order_row_count(int64_t par_count) { return kai(par_count - 1); }

IntResult operator_row_count(int64_t par_count) { return pow_int(4, par_count - 1); }

std::vector<int> first_order_row(const Tree& tree) {
  std::vector<int> row;
  append_row(tree, tree.root, 0, &row);
  return row;
}

uint64_t row_code(const std::vector<int>& row) {
  uint64_t code = 0;
  for (int entry : row) code = code << kRowEntryBits | static_cast<uint64_t>(entry);
  return code;
}

std::vector<int> row_of_code(uint64_t code, int n) {
  std::vector<int> row(n - 1);
  const uint64_t kEntryMask = (uint64_t{1} << kRowEntryBits) - 1;
  for (int c = n - 2; c >= 0; --c, code >>= kRowEntryBits)
    row[c] = static_cast<int>(code & kEntryMask);
  return row;
}

uint64_t last_row_code(int n) {
  std::vector<int> row;
  for (int entry = n - 2; entry >= 0; --entry) row.push_back(entry);
  return row_code(row);
}

namespace {

// The last code of each count of numbers.
const std::array<uint64_t, kMaxNumbers + 1> kLastCodes = [] {
  std::array<uint64_t, kMaxNumbers + 1> codes{};
  for (int n = 2; n <= kMaxNumbers; ++n) codes[n] = last_row_code(n);
  return codes;
}();

}  // namespace

// The joined code is ((left << right_bits) | (right + ones)) << kRowEntryBits:
// it grows with the left code, and within one left code with the right
// one. So the left side's share is the range's top bits; the right side
// is bounded by the range only where every left code of the share is the
// one at an end of the range.
CodeShares split_codes(CodeRange codes, int left_count, int right_count) {
  if (codes.whole()) return {};
  int shift = kRowEntryBits * right_count;
  uint64_t left_lo = codes.lo >> shift;
  uint64_t left_hi = codes.hi >> shift;
  // A side the range does not bound is left whole.
  CodeShares shares{{left_lo, std::min(left_hi, kLastCodes[left_count])}, {}};
  if (shares.left.empty() || shares.left.lo != shares.left.hi) {
    if (left_lo == 0 && left_hi >= kLastCodes[left_count]) shares.left = {};
    return shares;
  }
  int right_bits = kRowEntryBits * (right_count - 1);
  uint64_t mask = (uint64_t{1} << right_bits) - 1;
  uint64_t ones = kRowEntryOnes & mask;
  constexpr uint64_t kEntry = (uint64_t{1} << kRowEntryBits) - 1;
  if (shares.left.lo == left_lo) {
    // The least (left << right_bits) | (right + ones) at or above lo.
    uint64_t least = (codes.lo >> kRowEntryBits) + ((codes.lo & kEntry) != 0);
    if (least >> right_bits != left_lo) return {{1, 0}, {1, 0}};
    shares.right.lo = (least & mask) > ones ? (least & mask) - ones : 0;
  }
  if (shares.left.hi == left_hi) {
    uint64_t most = (codes.hi >> kRowEntryBits) & mask;
    if (most < ones) return {{1, 0}, {1, 0}};
    shares.right.hi = most - ones;
  }
  return shares;
}
