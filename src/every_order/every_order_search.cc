#include "every_order/every_order_search.h"

#include <algorithm>

#include "core/arrangements.h"
#include "core/grouping.h"
#include "core/operator_row.h"
#include "every_order/multiset_growth.h"
#include "every_order/multiset_parts.h"
#include "threads/address_space.h"
#include "threads/sorted_runs.h"
#include "value/formula_budget.h"
#include "value/query.h"
#include "value/root_query.h"
#include "value/table_growth.h"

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
    return root_placement(products_stay_exact);
  }

  void put(PartFormula formula, double) override {
    if (formula.order < first_order || formula.order > last_order) return;
    formulas->push_back({formula.order, formula.row_code, formula.ope_index});
    budget->add(1);
  }
};

// The first window holds the orders that share all but this many numbers
// with the first: its query passes over most parts at once, so that the
// first lines come soon.
constexpr int kNumbersAfterFirstPrefix = 6;

// The progress of a search of every order: the building of its tables
// first, then the orders, each at its share of every order, from the share
// it stood at on.
class OrderProgress {
 public:
  OrderProgress(Progress* progress, double tables_share)
      : progress_(progress), begun_(progress->share()) {
    after_tables_ = begun_ + (1 - begun_) * tables_share;
  }
  void tables_built() { progress_->reach(after_tables_); }
  /// Where the progress stands once the orders up to a share of every
  /// order are written.
  double at(double orders_share) const {
    if (begun_ >= 1) return 1;
    double past = std::clamp((orders_share - begun_) / (1 - begun_), 0.0, 1.0);
    return after_tables_ + (1 - after_tables_) * past;
  }

 private:
  Progress* progress_;
  double begun_;
  double after_tables_;
};

// Measured on eight to eleven numbers, a candidate step of the tables
// takes about three of the searches TableCost counts, on any count of
// threads: their share of the run, within a factor of two.
double share_of_tables(const MultisetTables& tables) {
  double candidates = 0;
  for (int count = 2; count <= tables.longest(); ++count) {
    candidates += static_cast<double>(tables.candidates(count));
  }
  MultisetParts parts{tables};
  double searches =
      TableCost<MultisetParts>(parts, tables.longest()).searches(tables.numbers().whole());
  return 3 * candidates / (3 * candidates + searches + 1);
}

// The share of a budget, at least one.
uint64_t share_of_budget(uint64_t budget, double share) {
  double part = static_cast<double>(budget) * std::clamp(share, 0.0, 1.0);
  // 2^63: every double below it converts.
  return part < 0x1p63 ? std::max<uint64_t>(1, static_cast<uint64_t>(part)) : budget;
}

// The formulas of one window within its budget, the progress moved on
// toward `through` as its query's pieces are done, but only as far as the
// budget is left: the formulas a window holds are yet to be written, which
// costs more than finding them where they are many, and a window whose
// formulas pass the budget is searched again in parts. What its query
// leaves, the window's writing claims.
std::optional<std::vector<OrderedFormula>> find_window(
    const MultisetTables& tables, const OrderWindow& window, const EveryOrderSearch& search,
    uint64_t budget, double through, Progress* progress, Runs<OrderedFormula>* spare) {
  if (search.gives_way) budget = share_of_budget(budget, share_of_window(tables.numbers(), window));
  double begun = progress->share();
  return find_in_window(
      tables, search.answer, window, search.products_stay_exact, budget, search.threads,
      [progress, begun, through](double pieces, double budget_held) {
        progress->reach(begun + (through - begun) * pieces * (1 - budget_held));
      },
      spare);
}

}  // namespace

// Each window is written before the next is searched; one whose formulas
// pass the budget splits into the windows of its orders, unless it gives
// way.
std::optional<uint64_t> find_every_order(const NumberMultiset& numbers, uint64_t from,
                                         const EveryOrderSearch& search,
                                         const EveryOrderOutput& output) {
  MultisetTables tables(numbers);
  if (!grow_multiset_tables(&tables, search.limits.tables, search.threads)) return from;
  // A search that may give way claims nothing for its tables: its tables
  // are quick, and the exhaustive search would then be the run.
  OrderProgress progress(output.progress, search.gives_way ? 0 : share_of_tables(tables));
  progress.tables_built();
  // Under a limit on the address space, what it leaves bounds a window.
  uint64_t budget =
      items_within_address_space(search.limits.formula_budget_every_order, sizeof(OrderedFormula),
                                 search.threads);
  // The threads' lists, kept from window to window so that their room is
  // set aside once, not for every window; under a limit on the address
  // space, where none is set aside, each window's are its own.
  Runs<OrderedFormula> lists;
  Runs<OrderedFormula>* spare = address_space_limited() ? nullptr : &lists;
  // Windows of orders still to search, the first last.
  std::vector<OrderWindow> windows =
      first_windows(numbers, from, numbers.size() - kNumbersAfterFirstPrefix);
  std::reverse(windows.begin(), windows.end());
  while (!windows.empty()) {
    OrderWindow window = std::move(windows.back());
    windows.pop_back();
    double through =
        progress.at(share_of_orders_through(numbers, last_order_with(numbers, window.prefix)));
    if (window.prefix.length == numbers.size()) {
      // Answers so rich that orders go one by one: their search has the
      // lists' room too.
      lists = Runs<OrderedFormula>();
      if (!output.search_order(window.prefix.key, through, tables.bytes())) return std::nullopt;
      continue;
    }
    std::optional<std::vector<OrderedFormula>> found =
        find_window(tables, window, search, budget, through, output.progress, spare);
    if (!found && search.gives_way) return first_order(numbers, window);
    if (!found) {
      std::vector<OrderWindow> parts = split_window(numbers, window);
      windows.insert(windows.end(), std::make_move_iterator(parts.rbegin()),
                     std::make_move_iterator(parts.rend()));
      continue;
    }
    if (!output.write(*found)) return std::nullopt;
    output.progress->reach(through);
  }
  return std::nullopt;
}

std::optional<std::vector<OrderedFormula>> find_in_window(const MultisetTables& tables,
                                                          double answer, const OrderWindow& window,
                                                          bool products_stay_exact,
                                                          uint64_t formula_budget, int threads,
                                                          const QueryDone& done,
                                                          Runs<OrderedFormula>* spare) {
  const NumberMultiset& numbers = tables.numbers();
  uint64_t first = first_order(numbers, window);
  uint64_t last = last_order_with(numbers, window.prefix);
  // Room for the whole budget in every list, so that no list is copied as
  // it grows: address space only, until filled, unless a limit counts it;
  // never more than every order's formulas, few for a few numbers.
  const uint64_t kMostReserved = uint64_t{1} << 24;
  uint64_t most_held = std::min(formula_budget, kMostReserved);
  double every_formula = distinct_orders(numbers.copies_of_each()) *
                         grouping_count(numbers.size()) *
                         static_cast<double>(operator_rows(numbers.size()));
  if (every_formula < static_cast<double>(most_held)) {
    most_held = static_cast<uint64_t>(every_formula);
  }
  size_t reserve = address_space_limited() ? 0 : most_held;
  std::optional<std::vector<std::vector<OrderedFormula>>> lists = query_root<OrderedFormula>(
      MultisetParts{tables}, numbers.whole(), answer, formula_budget, threads, reserve,
      [&](int, std::vector<OrderedFormula>* formulas, FormulaBudget* budget) {
        return OrderSink{formulas, budget, first, last, products_stay_exact};
      },
      window.prefix, done, spare);
  if (!lists) return std::nullopt;
  if (!spare) return sorted_together(&*lists, threads);
  sort_runs(&*lists, threads);
  std::vector<OrderedFormula> all = merged(*lists, threads);
  for (std::vector<OrderedFormula>& list : *lists) list.clear();
  *spare = std::move(*lists);
  return all;
}
