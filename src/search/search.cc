#include "search/search.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/arrangements.h"
#include "core/bit_layouts.h"
#include "core/row_codes.h"
#include "every_order/every_order_search.h"
#include "exhaustive/grouping_tasks.h"
#include "search/exhaustive_search.h"
#include "search/found_formulas.h"
#include "search/search_context.h"
#include "value/value_search.h"

namespace {

using Path = SearchChoice::Path;

// Under a count limit a window of the value search holds at least this
// many formulas, and else some for each line still to print.
constexpr uint64_t kLimitedWindow = uint64_t{1} << 16;

// Orders a search takes: the one typed, or with rand_flag every distinct
// order of the numbers.
double orders_of(const std::vector<int64_t>& nums, bool rand_flag) {
  if (!rand_flag) return 1;
  return distinct_orders(NumberMultiset(nums).copies_of_each());
}

// Groupings the exhaustive search scans in the orders it takes.
double exhaustive_groupings(const std::vector<int64_t>& nums, bool rand_flag) {
  return orders_of(nums, rand_flag) * grouping_count(static_cast<int>(nums.size()));
}

// Root values the exhaustive search scans in every order of the numbers.
double exhaustive_roots(const std::vector<int64_t>& nums) {
  int n = static_cast<int>(nums.size());
  return exhaustive_groupings(nums, true) * static_cast<double>(operator_rows(n));
}

// One search of a request: the choice between the ways, and the hand-offs
// between them.
class Search {
 public:
  Search(const SearchRequest& request, const LinePrinter& print)
      : context_(request, print), n_(static_cast<int>(request.nums.size())) {}

  SearchOutcome run() {
    const SearchRequest& request = context_.request;
    if (!context_.sequence.done() && !every_order_at_once()) {
      if (by_value()) {
        search_orders_by_value(first_arrangement(request.nums, request.rand_flag), 0, orders_);
      } else {
        context_.progress->measure(exhaustive_groupings(request.nums, request.rand_flag));
        GroupingTasks tasks(first_arrangement(request.nums, request.rand_flag), request.rand_flag,
                            0, 0, UINT64_MAX, context_.choice.roots_per_task);
        exhaustive().search(&tasks);
      }
    }
    return {context_.sequence.lines(), context_.sequence.output_lost()};
  }

 private:
  bool by_value() const {
    const SearchChoice& choice = context_.choice;
    if (choice.path == Path::kEveryOrder) return !context_.request.rand_flag;
    if (choice.path != Path::kByCost) return choice.path == Path::kValue;
    return n_ >= choice.value_from_count;
  }

  bool every_order_at_once();
  bool every_order_pays() const;
  // Whether an order searched apart, without every order at once, is
  // searched by value: from value_from_count numbers on.
  bool apart_by_value() const { return n_ >= context_.choice.value_from_count; }
  void search_every_order(const std::vector<int64_t>& par);
  void every_order_from(const NumberMultiset& numbers, const std::vector<int64_t>& par);
  bool search_order(const NumberMultiset& numbers, uint64_t order, double through,
                    size_t held_bytes);
  bool write_every_order(const NumberMultiset& numbers, const std::vector<OrderedFormula>& found);

  // Made when first needed: up to nine numbers it makes every grouping.
  ExhaustiveSearch& exhaustive() {
    if (!exhaustive_) exhaustive_.emplace(&context_, n_);
    return *exhaustive_;
  }

  // How the search of one order by value ended.
  enum class Ended { kStopped, kDone };

  Ended exhaustive_first(GroupingTasks* tasks, std::optional<double> through = std::nullopt);

  void search_orders_by_value(std::vector<int64_t> par, uint64_t serial, double orders_left);
  Ended search_by_value(const std::vector<int64_t>& par, uint64_t serial, double begun,
                        double through);
  Ended finish_by_value(const std::vector<int64_t>& par, uint64_t serial, uint64_t from_code,
                        double begun, double through, size_t held_bytes = 0);

  SearchContext context_;
  int n_;
  std::optional<ExhaustiveSearch> exhaustive_;
  /// Root values the exhaustive search may still scan under a count limit
  /// before the value search takes over, shared by every order.
  uint64_t exhaustive_left_ = context_.choice.exhaustive_budget;
  /// Numbers the arrangements searched so far, so that each has its own.
  uint64_t serial_ = 0;
  /// Orders the search takes: one, or under -r every distinct one.
  double orders_ = orders_of(context_.request.nums, context_.request.rand_flag);
};

// Under -r, where every order's formulas together are too many to scan,
// every order is searched at once by value, when its tables fit. Under a
// count limit the exhaustive search goes first, as far as its budget; the
// value search then finishes the order it stopped in and takes every later
// one. False when another way must take the whole search.
bool Search::every_order_at_once() {
  const SearchRequest& request = context_.request;
  const SearchChoice& choice = context_.choice;
  if (!request.rand_flag) return false;
  if (choice.path == Path::kByCost && !every_order_pays()) return false;
  if (choice.path != Path::kByCost && choice.path != Path::kEveryOrder) return false;
  std::vector<int64_t> par = first_arrangement(request.nums, true);
  if (choice.path == Path::kByCost && context_.sequence.limited()) {
    context_.progress->measure(exhaustive_groupings(request.nums, true));
    GroupingTasks tasks(par, true, 0, 0, exhaustive_left_, choice.roots_per_task);
    if (exhaustive_first(&tasks) == Ended::kStopped) return true;
    par = tasks.arrangement().par;
    serial_ = tasks.arrangement().serial + 1;
    if (!next_arrangement(&par, true)) return true;
  }
  search_every_order(par);
  return true;
}

// Below value_from_count numbers the exhaustive search of every order is
// the measure; from it on, each order apart costs about what a query of
// every order costs for each sub-multiset, so orders must outnumber them.
bool Search::every_order_pays() const {
  const SearchChoice& choice = context_.choice;
  if (!apart_by_value()) {
    return exhaustive_roots(context_.request.nums) >= choice.every_order_from_roots;
  }
  NumberMultiset numbers(context_.request.nums);
  return orders_ >= choice.every_order_orders_per_part * numbers.ids();
}

// The orders from par on, all at once; their formulas go out order by
// order through the answer sequence, and where the search of every order
// at once gives way, every order left is searched apart.
void Search::search_every_order(const std::vector<int64_t>& par) {
  const SearchChoice& choice = context_.choice;
  NumberMultiset numbers(context_.request.nums);
  SearchThread& thread = *context_.threads[0];
  thread.start(context_.request, Arrangement{par, serial_});
  EveryOrderSearch every_order{thread.judge->answer(), thread.judge->products_stay_exact(),
                               choice.value, choice.threads};
  every_order.gives_way =
      choice.path == Path::kByCost &&
      exhaustive_roots(context_.request.nums) < choice.every_order_windows_from_roots;
  EveryOrderOutput output{
      [this, &numbers](const std::vector<OrderedFormula>& found) {
        return write_every_order(numbers, found);
      },
      [this, &numbers](uint64_t order, double through, size_t held_bytes) {
        return search_order(numbers, order, through, held_bytes);
      },
      context_.progress};
  std::optional<uint64_t> rest =
      find_every_order(numbers, numbers.order_key(par), every_order, output);
  if (rest) every_order_from(numbers, numbers.arrangement_of(*rest));
}

// One whole order for the search of every order at once, the way each
// order apart is searched, beside the bytes that search holds: a number of
// its own, since orders already written may have used serial_.
bool Search::search_order(const NumberMultiset& numbers, uint64_t order, double through,
                          size_t held_bytes) {
  std::vector<int64_t> par = numbers.arrangement_of(order);
  if (apart_by_value()) {
    return finish_by_value(par, ++serial_, 0, context_.progress->share(), through,
                           held_bytes) == Ended::kDone;
  }
  context_.progress->measure(exhaustive_groupings(context_.request.nums, false), through);
  GroupingTasks tasks(par, false, ++serial_, 0, UINT64_MAX, context_.choice.roots_per_task);
  return exhaustive().search(&tasks);
}

// Every order from par on, each apart: where the search of every order at
// once does not pay, once its tables are given back. The progress goes on
// over the orders left, which its share (the tables' counted in) does not
// tell.
void Search::every_order_from(const NumberMultiset& numbers, const std::vector<int64_t>& par) {
  double orders_left =
      orders_ * (1 - share_of_orders_through(numbers, numbers.order_key(par))) + 1;
  if (apart_by_value()) {
    search_orders_by_value(par, ++serial_, orders_left);
    return;
  }
  double groupings = exhaustive_groupings(context_.request.nums, false);
  context_.progress->measure(groupings * orders_left);
  GroupingTasks tasks(par, true, ++serial_, 0, UINT64_MAX, context_.choice.roots_per_task);
  exhaustive().search(&tasks);
}

// One range of formulas for each order, all written as one job.
bool Search::write_every_order(const NumberMultiset& numbers,
                               const std::vector<OrderedFormula>& found) {
  std::vector<FoundFormula> formulas;
  formulas.reserve(found.size());
  std::vector<FoundRange> ranges;
  for (const OrderedFormula& formula : found) {
    if (ranges.empty() || formula.order != found[ranges.back().first].order) {
      ranges.push_back({{numbers.arrangement_of(formula.order), ++serial_}, formulas.size(), 0});
    }
    formulas.push_back({formula.row_code, formula.ope_index});
    ranges.back().last = formulas.size();
  }
  return write_found(&context_, formulas, ranges);
}

// Each order by value, in turn, from par on, numbered from serial; the
// progress moves on evenly over the orders left.
void Search::search_orders_by_value(std::vector<int64_t> par, uint64_t serial,
                                    double orders_left) {
  bool rand_flag = context_.request.rand_flag;
  double begun = context_.progress->share();
  double each = (1 - begun) / std::max(1.0, orders_left);
  for (double searched = 0;; ++searched) {
    double from = begun + searched * each;
    if (search_by_value(par, serial++, from, std::min(1.0, from + each)) == Ended::kStopped) {
      return;
    }
    if (!next_arrangement(&par, rand_flag)) return;
  }
}

// Under a count limit the exhaustive search goes first, over tasks' orders
// for as long as its budget lasts over the orders of the run, since the
// first groupings often reach the limit at once. Where it stops within an
// order, the value search finishes that order, window by window, moving
// the progress to through (by default, to the end of that order among
// every order: the tasks' serials then count the orders from the first);
// the orders after it are the caller's.
Search::Ended Search::exhaustive_first(GroupingTasks* tasks, std::optional<double> through) {
  bool go_on = exhaustive().search(tasks);
  exhaustive_left_ -= std::min(exhaustive_left_, tasks->spent());
  if (!go_on) return Ended::kStopped;
  std::optional<uint64_t> resume = tasks->resume_code();
  if (!resume) return Ended::kDone;
  // Its budget is spent: the value search takes the rest, and the memory
  // the exhaustive search holds is its own.
  exhaustive_.reset();
  const Arrangement& last = tasks->arrangement();
  double end = through ? *through : (static_cast<double>(last.serial) + 1) / orders_;
  return finish_by_value(last.par, last.serial, *resume, context_.progress->share(), end);
}

// One order, moving the progress from begun to through.
Search::Ended Search::search_by_value(const std::vector<int64_t>& par, uint64_t serial,
                                      double begun, double through) {
  const SearchChoice& choice = context_.choice;
  if (choice.path == Path::kByCost && context_.sequence.limited() && exhaustive_left_ > 0) {
    context_.progress->measure(exhaustive_groupings(par, false), through);
    GroupingTasks tasks(par, false, serial, 0, exhaustive_left_, choice.roots_per_task);
    return exhaustive_first(&tasks, through);
  }
  return finish_by_value(par, serial, 0, begun, through);
}

// The groupings of one order from from_code on, by value, each window
// written before the next is searched, the progress moving from begun to
// through; held_bytes, held meanwhile, come out of its windows' room.
// Under a count limit the windows are kept small, so that the first lines
// come soon.
Search::Ended Search::finish_by_value(const std::vector<int64_t>& par, uint64_t serial,
                                      uint64_t from_code, double begun, double through,
                                      size_t held_bytes) {
  const SearchChoice& choice = context_.choice;
  Arrangement arrangement{par, serial};
  SearchThread& thread = *context_.threads[0];
  thread.start(context_.request, arrangement);
  std::vector<double> values = thread.judge->par();
  double answer = thread.judge->answer();
  bool products_stay_exact = thread.judge->products_stay_exact();
  ValueLimits limits = choice.value;
  limits.window_and_tables_bytes -= std::min<uint64_t>(limits.window_and_tables_bytes, held_bytes);
  if (context_.sequence.limited()) {
    uint64_t wanted = 4 * static_cast<uint64_t>(context_.sequence.count_left());
    limits.window_formulas = std::min(limits.window_formulas, std::max(wanted, kLimitedWindow));
  }
  bool done = find_by_value(
      values, answer, from_code, products_stay_exact, limits, choice.threads,
      [&](const Runs<FoundFormula>& found) { return write_found(&context_, found, arrangement); },
      [this, begun, through](double share) {
        context_.progress->reach(begun + (through - begun) * share);
      });
  return done ? Ended::kDone : Ended::kStopped;
}

}  // namespace

SearchOutcome search(const SearchRequest& request, const LinePrinter& print) {
  if (!within_layouts(static_cast<int>(request.nums.size()))) {
    throw std::invalid_argument("the search takes 2 to " + std::to_string(kMaxNumbers) +
                                " numbers");
  }
  return Search(request, print).run();
}
