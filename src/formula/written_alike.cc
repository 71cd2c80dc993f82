#include "formula/written_alike.h"

#include <algorithm>

#include "core/bit_layouts.h"
#include "core/operator_row.h"
#include "formula/formula.h"

namespace {

// Where a part of a chain of products and quotients stands: at the chain's top
// (anywhere, or, in parentheses after a division, necessarily a quotient),
// or as an operand of a product or quotient.
enum class Place { kTop, kTopQuotient, kLeft, kRightOfMul, kRightOfDiv };

// A small list on the stack: a formula has at most 16 numbers.
template <typename T>
struct Small {
  T items[kMaxNumbers];
  size_t count = 0;
  void push_back(T item) { items[count++] = item; }
  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  T operator[](size_t i) const { return items[i]; }
  const T* begin() const { return items; }
  const T* end() const { return items + count; }
};

// The first grouping of a chain of products and quotients whose part in
// parentheses must stay a quotient: the operands' row, smallest first,
// over every split that writes the chain as it stands.
struct QuotientChain {
  const Small<Operator>& ops;    ///< ops[i] stands between operand i and i + 1
  const Small<bool>& quotients;  ///< operand i is a quotient in parentheses
  struct Best {
    bool known = false;
    bool valid = false;
    int split = 0;  ///< the root's left side ends at operand split - 1
    Small<int> row;
  };
  std::vector<Best> memo = std::vector<Best>(quotients.size() * quotients.size() * 5);

  const Best& best(int a, int b, Place place) {
    Best& result = memo[(a * quotients.size() + b) * 5 + static_cast<int>(place)];
    if (result.known) return result;
    result.known = true;
    if (a == b) {
      // A quotient in parentheses stays one only as the divisor of a division.
      result.valid = place != Place::kTop && place != Place::kTopQuotient &&
                     (!quotients[a] || place == Place::kRightOfDiv);
    }
    for (int split = a + 1; split <= b; ++split) {
      Operator op = ops[split - 1];
      if (place == Place::kTopQuotient && op != kDiv) continue;
      if (place == Place::kRightOfDiv && op == kDiv) continue;  // it would be enclosed
      const Best& left = best(a, split - 1, Place::kLeft);
      const Best& right = best(split, b, op == kDiv ? Place::kRightOfDiv : Place::kRightOfMul);
      if (!left.valid || !right.valid) continue;
      Small<int> row = left.row;
      for (int entry : right.row) row.push_back(entry + 1);
      row.push_back(0);
      if (!result.valid || std::lexicographical_compare(row.begin(), row.end(), result.row.begin(),
                                                        result.row.end())) {
        result.valid = true;
        result.split = split;
        result.row = row;
      }
    }
    return result;
  }
};

// The operands of one chain of the text and the operators between them.
struct Chain : Small<int> {
  using Ops = Small<Operator>;
  Ops ops;
};

struct Builder {
  const Tree& tree;
  uint64_t ope_index;
  int n;
  Tree& out;
  // Per node of out: a part in parentheses that must stay a quotient, and
  // the guarded value.
  bool quotient_of[2 * kMaxNumbers] = {};
  DoubleResult value[2 * kMaxNumbers];

  // Joins two parts and works out the guarded value of the whole.
  int join_parts(int left, int right) {
    out.nodes.push_back({left, right, out.nodes[left].lo, out.nodes[right].hi});
    int made = static_cast<int>(out.nodes.size()) - 1;
    const DoubleResult& l = value[left];
    const DoubleResult& r = value[right];
    Operator op = node_operator(out, out.nodes[made], ope_index, n);
    value[made] = l.ok && r.ok ? apply_operator(op, l.num, r.num) : DoubleResult{0.0, false};
    return made;
  }

  // Operands from first to last, each taking the previous as its left side.
  int lean_left(const Chain& operands, size_t first, size_t last) {
    int node = operands[first];
    for (size_t i = first + 1; i <= last; ++i) node = join_parts(node, operands[i]);
    return node;
  }

  // The operands and the operators between them of the chain rooted at
  // index: everything down to numbers and parenthesised parts.
  void gather(int index, bool top, Chain* chain) {
    const TreeNode& node = tree.nodes[index];
    if (node.left < 0 || !top) {
      chain->push_back(node.left < 0 ? node.lo : build(index));
      return;
    }
    Operator op = node_operator(tree, node, ope_index, n);
    gather(node.left, !encloses_left(op, producer_of(tree, node.left, ope_index, n)), chain);
    chain->ops.push_back(op);
    gather(node.right, !encloses_right(op, producer_of(tree, node.right, ope_index, n)), chain);
  }

  // The first grouping of the chain rooted at index.
  int build(int index) {
    Chain chain;
    gather(index, true, &chain);
    if (chain.ops.empty()) return chain[0];
    // Parentheses around products and quotients alone come only after a
    // division, and only when that part itself is a quotient.
    bool quotient =
        index != tree.root && node_operator(tree, tree.nodes[index], ope_index, n) == kDiv;
    int made = arrange(chain, chain.ops, quotient);
    quotient_of[made] = quotient;
    return made;
  }

  int arrange(const Chain& operands, const Chain::Ops& ops, bool quotient) {
    size_t last = operands.size() - 1;
    bool sums = false;
    for (Operator op : ops) sums |= addition_or_subtraction(op);
    if (sums) {
      // Sums and differences over terms, each leaning left.
      int node = -1;
      size_t term_start = 0;
      for (size_t i = 0; i <= ops.size(); ++i) {
        if (i < ops.size() && !addition_or_subtraction(ops[i])) continue;
        int term = lean_left(operands, term_start, i);
        node = node < 0 ? term : join_parts(node, term);
        term_start = i + 1;
      }
      return node;
    }
    if (!quotient) return lean_left(operands, 0, last);
    Small<bool> quotients;
    for (size_t i = 0; i <= last; ++i) quotients.push_back(quotient_of[operands[i]]);
    QuotientChain chain{ops, quotients};
    return place(&chain, operands, 0, static_cast<int>(last), Place::kTopQuotient);
  }

  int place(QuotientChain* chain, const Chain& operands, int a, int b, Place where) {
    if (a == b) return operands[a];
    int split = chain->best(a, b, where).split;
    Operator op = chain->ops[split - 1];
    int left = place(chain, operands, a, split - 1, Place::kLeft);
    int right =
        place(chain, operands, split, b, op == kDiv ? Place::kRightOfDiv : Place::kRightOfMul);
    return join_parts(left, right);
  }
};

// The text's value read with every level leaning left: the operands of a
// level of parentheses gathered left to right, products and quotients
// taken first, then sums and differences.
struct LeaningReader {
  const Tree& tree;
  uint64_t ope_index;
  int n;
  const std::vector<double>& par;

  struct Level {
    DoubleResult operands[kMaxNumbers];
    Operator ops[kMaxNumbers];
    int count = 0;
  };

  static DoubleResult step(Operator op, DoubleResult a, DoubleResult b) {
    if (!a.ok || !b.ok) return {0.0, false};
    return apply_operator(op, a.num, b.num);
  }

  void gather(int index, bool top, Level* level) const {
    const TreeNode& node = tree.nodes[index];
    if (node.left < 0 || !top) {
      level->operands[level->count++] =
          node.left < 0 ? DoubleResult{par[node.lo], true} : value(index);
      return;
    }
    Operator op = node_operator(tree, node, ope_index, n);
    gather(node.left, !encloses_left(op, producer_of(tree, node.left, ope_index, n)), level);
    level->ops[level->count - 1] = op;
    gather(node.right, !encloses_right(op, producer_of(tree, node.right, ope_index, n)), level);
  }

  DoubleResult value(int index) const {
    Level level;
    gather(index, true, &level);
    DoubleResult sum{0.0, false};
    Operator sum_op = kAdd;
    bool summing = false;
    DoubleResult term = level.operands[0];
    for (int i = 0; i + 1 < level.count; ++i) {
      Operator op = level.ops[i];
      if (!addition_or_subtraction(op)) {
        term = step(op, term, level.operands[i + 1]);
        continue;
      }
      sum = summing ? step(sum_op, sum, term) : term;
      summing = true;
      sum_op = op;
      term = level.operands[i + 1];
    }
    return summing ? step(sum_op, sum, term) : term;
  }
};

bool same_below(const Tree& a, int ia, const Tree& b, int ib) {
  const TreeNode& x = a.nodes[ia];
  const TreeNode& y = b.nodes[ib];
  if (x.lo != y.lo || x.hi != y.hi) return false;
  if (x.left < 0) return true;
  return same_below(a, x.left, b, y.left) && same_below(a, x.right, b, y.right);
}

}  // namespace

DoubleResult first_written_alike(const Tree& tree, uint64_t ope_index,
                                 const std::vector<double>& par, Tree* first) {
  int n = leaf_count(tree);
  first->nodes.clear();
  Builder builder{tree, ope_index, n, *first, {}, {}};
  for (int i = 0; i < n; ++i) {
    first->nodes.push_back({-1, -1, i, i});
    builder.value[i] = {par[i], true};
  }
  first->root = builder.build(tree.root);
  return builder.value[first->root];
}

LeanPlan lean_plan(const Tree& tree) {
  LeanPlan plan{{}, leaf_count(tree)};
  for (const TreeNode& node : tree.nodes) {
    if (node.left < 0 || tree.nodes[node.right].left < 0) continue;
    plan.places.push_back({gap_of(tree, node), gap_of(tree, tree.nodes[node.right])});
  }
  return plan;
}

bool leans_over(Operator op, int right_op) {
  if (right_op == kNumber) return true;
  return addition_or_subtraction(op) != addition_or_subtraction(right_op) ||
         encloses_right(op, right_op);
}

bool leans_left(const LeanPlan& plan, uint64_t ope_index) {
  for (const LeanPlan::Place& place : plan.places) {
    Operator op = operator_of_gap(ope_index, place.gap, plan.n);
    if (!leans_over(op, operator_of_gap(ope_index, place.right_gap, plan.n))) return false;
  }
  return true;
}

bool same_grouping(const Tree& a, const Tree& b) { return same_below(a, a.root, b, b.root); }

bool has_chain_division(const LeanPlan& plan, uint64_t ope_index) {
  for (const LeanPlan::Place& place : plan.places) {
    if (is_chain_division(operator_of_gap(ope_index, place.gap, plan.n),
                      operator_of_gap(ope_index, place.right_gap, plan.n))) {
      return true;
    }
  }
  return false;
}

DoubleResult leaning_value(const Tree& tree, uint64_t ope_index, const std::vector<double>& par) {
  return LeaningReader{tree, ope_index, leaf_count(tree), par}.value(tree.root);
}
