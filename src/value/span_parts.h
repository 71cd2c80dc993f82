// The spans of one order as the parts of a value query (query.h): a span
// splits after each of its numbers but the last, and has one order.
#pragma once

#include <cstdint>

#include "value/order_prefix.h"
#include "value/part_formula.h"
#include "value/part_window.h"
#include "value/span_tables.h"
#include "value/value_range.h"

/// The numbers lo..lo+count-1 of the order.
struct Span {
  int lo;
  int count;
  auto operator<=>(const Span&) const = default;
};

struct SpanParts {
  using Part = Span;
  /// A span's splits have no mirror images: its order is fixed.
  static constexpr bool kMirrored = false;
  const SpanTables& tables;

  int longest() const { return tables.longest(); }
  int count(Span span) const { return span.count; }
  uint64_t key(Span span) const { return static_cast<uint64_t>(span.lo) << 8 | span.count; }
  bool may_hold(Span, ValueRange) const { return true; }  // no presence bits above the tables
  const ValueTable& table(Span span) const { return tables.table(span.lo, span.count); }
  PartSplit<Span> split(Span span, uint32_t left_count) const {
    int left = static_cast<int>(left_count);
    return {{span.lo, left}, {span.lo + left, span.count - left}};
  }
  template <typename Visit>
  void for_each_split(Span span, Visit visit) const {
    for (int left = 1; left < span.count; ++left) {
      auto [l, r] = split(span, left);
      visit(static_cast<uint32_t>(left), l, r);
    }
  }
  PartFormula leaf(Span, double value) const { return number_formula(0, value); }
  bool may_begin(Span, OrderPrefix) const { return true; }  // one order
};
