#include "value/every_order_search.h"

#include <algorithm>

#include "threads/address_space.h"
#include "threads/sorted_runs.h"
#include "value/formula_budget.h"
#include "value/multiset_parts.h"
#include "value/query.h"
#include "value/root_query.h"

namespace {

// The root's formulas of the window's orders; the query leaves out those
// that surely repeat an earlier line (FormulaSink::placement).
struct OrderSink final : FormulaSink {
  OrderSink(std::vector<OrderedFormula>* formulas, FormulaBudget* budget, uint64_t first_order,
            uint64_t last_order, bool products_stay_exact)
      : formulas(formulas),
        budget(budget),
        first_order(first_order),
        last_order(last_order),
        products_stay_exact(products_stay_exact) {}

  std::vector<OrderedFormula>* formulas;
  FormulaBudget* budget;
  uint64_t first_order;
  uint64_t last_order;
  bool products_stay_exact;

  std::optional<Placement> placement() const override {
    return Placement{kAdd, false, products_stay_exact};
  }

  void put(PartFormula formula, double) override {
    if (formula.order < first_order || formula.order > last_order) return;
    formulas->push_back({formula.order, formula.row_code, formula.ope_index});
    budget->add(1);
  }
};

}  // namespace

std::optional<std::vector<OrderedFormula>> find_every_order(
    const MultisetTables& tables, double answer, const OrderWindow& window,
    bool products_stay_exact, uint64_t formula_budget, int threads, const ShareDone& done) {
  const NumberMultiset& numbers = tables.numbers();
  uint64_t first = first_order(numbers, window);
  uint64_t last = window_end(numbers, window.prefix, true);
  // Room for the whole budget in every list, so that no list is copied as
  // it grows: address space only, until filled, unless a limit counts it.
  const uint64_t kMostReserved = uint64_t{1} << 24;
  size_t reserve = address_space_limited() ? 0 : std::min(formula_budget, kMostReserved);
  std::optional<std::vector<std::vector<OrderedFormula>>> lists = query_root<OrderedFormula>(
      MultisetParts{tables}, numbers.whole(), answer, formula_budget, threads, reserve,
      [&](int, std::vector<OrderedFormula>* formulas, FormulaBudget* budget) {
        return OrderSink{formulas, budget, first, last, products_stay_exact};
      },
      window.prefix, done);
  if (!lists) return std::nullopt;
  return sorted_together(&*lists, threads);
}
