// What a query of the value search lets through, and how a split of a part
// splits it between its two sides.
#pragma once

#include "core/row_codes.h"
#include "value/order_prefix.h"
#include "value/part_formula.h"

/// The two parts of a split, or what each of them is handed.
template <typename Part>
struct PartSplit {
  Part left;
  Part right;
};

/// What a query lets through: orders that begin with a prefix, and row
/// codes in a range. A split hands each of its parts a window of its own.
struct PartWindow {
  OrderPrefix prefix;
  CodeRange codes;

  /// The windows of a split's two parts; nothing passes where the codes
  /// of either are empty.
  PartSplit<PartWindow> split(int left_count, int right_count) const {
    SideCodes sides = split_codes(codes, left_count, right_count);
    return {{prefix.head(left_count), sides.left}, {prefix.tail(left_count), sides.right}};
  }
  bool empty() const { return codes.empty(); }
  /// Whether it lets every formula through.
  bool whole() const { return prefix.length == 0 && codes.whole(); }
  bool admits(const PartFormula& formula, int count) const {
    return codes.contains(formula.row_code) && prefix.begins(formula.order, count);
  }
};
