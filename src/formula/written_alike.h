// Groupings written alike. Under one operator row, different groupings can
// give the same text: a+b+c is both (a+b)+c and a+(b+c), a÷b×c both
// (a÷b)×c and a÷(b×c). The first of them in the search's order is found
// from the text's own structure: at each level of parentheses the sums and
// differences lean left over terms that lean left, except that a quotient
// in parentheses after a division must end in that division.
#pragma once

#include <cstdint>
#include <vector>

#include "core/arith.h"
#include "core/grouping.h"

/// Sets *first to the grouping, among those written as tree is under the
/// operator row, that comes first in the search's order; returns its
/// guarded value for the numbers par.
DoubleResult first_written_alike(const Tree& tree, uint64_t ope_index,
                                 const std::vector<double>& par, Tree* first);

/// The places of a grouping where an inner node is the right side of
/// another, worked out once.
struct LeanPlan {
  struct Place {
    int gap;
    int right_gap;
  };
  std::vector<Place> places;
  int n;
};

LeanPlan lean_plan(const Tree& tree);

/// Whether a node of operator op whose right side is made by right_op (or
/// is a number, kNumber) keeps to the leaning-left form there.
bool leans_over(Operator op, int right_op);

/// A quick sufficient test that the tree is the first written alike under
/// the operator row: no sum or difference has a sum or difference as its
/// right side without parentheses, nor a product or quotient a product or
/// quotient.
bool leans_left(const LeanPlan& plan, uint64_t ope_index);

/// Whether some division of the tree under the operator row has a product
/// or quotient as its divisor: there the first grouping written alike need
/// not lean left.
bool has_chain_division(const LeanPlan& plan, uint64_t ope_index);

/// Where the tree does not divide a chain, the guarded value of the first
/// grouping written alike: the text read with every level leaning left.
DoubleResult leaning_value(const Tree& tree, uint64_t ope_index, const std::vector<double>& par);

/// Whether two trees over the same numbers group them the same way.
bool same_grouping(const Tree& a, const Tree& b);

/// Whether l op (x right_op y) is written as (l op x) right_op y is,
/// wherever the two stand: a sum over a sum or difference, a product over
/// a product, and a product over a quotient but as a divisor, where only
/// the quotient is enclosed. The regrouping comes earlier in the search's
/// order.
inline bool regroups_written_alike(Operator op, int right_op, bool as_divisor) {
  return (op == kAdd && (right_op == kAdd || right_op == kSub)) ||
         (op == kMul && (right_op == kMul || (right_op == kDiv && !as_divisor)));
}

/// Whether op is a division whose divisor, made by right_op, is a product
/// or quotient in parentheses.
inline bool is_chain_division(Operator op, int right_op) {
  return op == kDiv && (right_op == kMul || right_op == kDiv);
}
