#include "value_search.h"

#include <algorithm>

#include "address_space.h"
#include "span_tables.h"
#include "table_length.h"
#include "value_query.h"

namespace {

struct Span {
  int lo;
  int count;
};

// The spans of one order as the query's parts: a span splits after each of
// its numbers but the last.
struct SpanParts {
  using Part = Span;
  const SpanTables& tables;

  int longest() const { return tables.longest(); }
  int count(Span span) const { return span.count; }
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
  PartFormula leaf(Span) const { return number_formula(0); }
  bool may_begin(Span, OrderPrefix) const { return true; }  // one order
};

// The root's formulas, kept in the smallest form, since answers can number
// millions; those that surely repeat an earlier line are dropped at once.
struct RootSink {
  std::vector<FoundFormula>* formulas;
  Held* held;
  uint64_t from_code;
  int n;
  bool drop_plain_repeats;

  void put(PartFormula formula, double) const {
    if (formula.row_code < from_code) return;
    if (drop_plain_repeats && !formula.leans && !has_division(formula.ope_index, n)) return;
    formulas->push_back({formula.row_code, formula.ope_index});
    held->add(1);
  }
};

}  // namespace

std::optional<std::vector<FoundFormula>> find_by_value(const std::vector<double>& par,
                                                       double answer, uint64_t from_code,
                                                       bool drop_plain_repeats,
                                                       const ValueLimits& limits, int threads) {
  int n = static_cast<int>(par.size());
  threads = std::max(threads, 1);
  SpanTables tables(par);
  grow_tables(&tables, n, limits.tables, threads);
  // Room for as many formulas as n numbers have operator rows under four
  // groupings, within the budget, so that the answers of a long input are
  // seldom copied as they grow: address space only, until filled, unless a
  // limit counts it.
  size_t reserve = 0;
  if (!address_space_limited()) {
    reserve = std::min(limits.formula_budget, 4 * operator_rows(n)) / threads;
  }
  return query_root<FoundFormula>(
      SpanParts{tables}, Span{0, n}, answer, limits.formula_budget, threads, reserve,
      [&](std::vector<FoundFormula>* formulas, Held* held) {
        return RootSink{formulas, held, from_code, n, drop_plain_repeats};
      });
}
