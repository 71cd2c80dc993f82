#include "value/value_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "core/grouping.h"
#include "core/operator_row.h"
#include "threads/address_space.h"
#include "value/formula_budget.h"
#include "value/query.h"
#include "value/root_query.h"
#include "value/span_growth.h"
#include "value/span_parts.h"
#include "value/span_tables.h"

namespace {

// The end of a window, shared by the threads: each lowers its own, and
// the lowest row code among them bounds the pieces every thread takes.
struct SharedLastCode {
  std::atomic<uint64_t> code;

  void lower(uint64_t to) {
    uint64_t now = code.load(std::memory_order_relaxed);
    while (to < now && !code.compare_exchange_weak(now, to, std::memory_order_relaxed)) {
    }
  }
};

// The root's formulas from `first` on, kept in the smallest form, since
// answers can number millions; the query leaves out those that surely
// repeat an earlier line (FormulaSink::placement). A thread
// whose list reaches its room keeps the lowest three quarters, and its
// window ends at the last one kept.
struct RootSink final : FormulaSink {
  std::vector<FoundFormula>* formulas;
  FoundFormula* last;
  SharedLastCode* end;
  FoundFormula first;
  uint64_t last_code;
  size_t room;
  bool products_stay_exact;

  RootSink(std::vector<FoundFormula>* formulas, FoundFormula* last, SharedLastCode* end,
           FoundFormula first, uint64_t last_code, size_t room, bool products_stay_exact)
      : formulas(formulas),
        last(last),
        end(end),
        first(first),
        last_code(last_code),
        room(room),
        products_stay_exact(products_stay_exact) {}

  std::optional<Placement> placement() const override {
    return root_placement(products_stay_exact);
  }

  void put(PartFormula formula, double) override {
    FoundFormula found{formula.row_code, formula.ope_index};
    if (found < first || *last < found) return;
    formulas->push_back(found);
    if (formulas->size() >= room) keep_lowest();
  }
  // Whole while it takes every code, so that the query's shares are too.
  CodeRange codes() const override {
    uint64_t most = std::min(last->row_code, end->code.load(std::memory_order_relaxed));
    if (first.row_code == 0 && most >= last_code) return {};
    return {first.row_code, most};
  }

  // The window ends before the grouping of the formula three quarters up,
  // unless that grouping alone fills the part kept.
  void keep_lowest() {
    auto begin = formulas->begin();
    auto middle = begin + static_cast<std::ptrdiff_t>(formulas->size() * 3 / 4);
    std::nth_element(begin, middle, formulas->end());
    uint64_t code = middle->row_code;
    auto before = std::partition(begin, middle + 1,
                                 [code](const FoundFormula& f) { return f.row_code < code; });
    auto kept_end = before != begin ? before : middle + 1;
    *last = before != begin ? FoundFormula{code - 1, UINT64_MAX} : *middle;
    formulas->erase(kept_end, formulas->end());
    end->lower(last->row_code);
  }
};

// Formulas a window holds at least, however large the tables.
constexpr uint64_t kLeastWindow = uint64_t{1} << 20;

// The first windows are small and span few row codes, so that the first
// lines come as soon as they are found: a narrow window's query passes
// over most splits at once. They widen gently while they find nothing
// and stay quick; once lines are out, or a small window is slow, the
// windows are full and reach as far as they fill, so that a long run pays
// for a few quick windows only.
constexpr uint64_t kFirstWindow = uint64_t{1} << 14;
constexpr uint64_t kFirstWindowCodes = 4096;
constexpr uint64_t kFirstWindowsGrowth = 16;
using Clock = std::chrono::steady_clock;
constexpr auto kFirstWindowsTime = std::chrono::milliseconds(50);

// a times b, or UINT64_MAX where that overflows.
uint64_t saturating_product(uint64_t a, uint64_t b) {
  return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

// The formula after the last of a window.
FoundFormula after(FoundFormula last) {
  if (last.ope_index == UINT64_MAX) return {last.row_code + 1, 0};
  return {last.row_code, last.ope_index + 1};
}

// Formulas a full window holds: fewer where the tables are large, and,
// under a limit on the address space, what it leaves, down to the first
// windows' size.
uint64_t full_window_of(const SpanTables& tables, const ValueLimits& limits, int threads) {
  size_t tables_bytes = tables.bytes();
  uint64_t room = limits.window_and_tables_bytes > tables_bytes
                      ? (limits.window_and_tables_bytes - tables_bytes) / sizeof(FoundFormula)
                      : 0;
  uint64_t full_window = std::min(limits.window_formulas, std::max(room, kLeastWindow));
  return std::min(full_window,
                  std::max(items_within_address_space(full_window, sizeof(FoundFormula), threads),
                           kFirstWindow));
}

// How many formulas a window holds and how far it reaches: small and
// narrow at first, full once lines are out or a small window was slow.
class WindowSizes {
 public:
  WindowSizes(uint64_t full_window, int threads)
      : full_(full_window), threads_(threads), formulas_(std::min(full_, kFirstWindow)) {}

  // The formulas each thread's list holds at most.
  size_t list_room() const { return std::max<uint64_t>(2, formulas_ / threads_); }
  uint64_t width() const { return width_; }

  // The next window's reach and size, from what the last one spanned and
  // kept, and how long it took.
  void next(FoundFormula first, FoundFormula last, uint64_t most_code, size_t kept,
            Clock::duration took) {
    // A window's cost is mostly the query's own work, whatever it holds:
    // the next one reaches well beyond, and is cut where it fills.
    uint64_t spanned = last.row_code - first.row_code + 1;
    if (last < FoundFormula{most_code, UINT64_MAX}) {
      width_ = 4 * spanned;
    } else {
      // As many times wider as would about fill half the window, were the
      // codes beyond as rich as these.
      // While the first lines are awaited, the windows widen more gently:
      // a wide window fills late, as its pieces come in the order of the
      // splits, not of the codes.
      uint64_t most_growth = formulas_ < full_ ? kFirstWindowsGrowth : 1024;
      uint64_t grow = std::clamp<uint64_t>(list_room() * threads_ / 2 / std::max<size_t>(kept, 1),
                                           2, most_growth);
      width_ = saturating_product(width_, grow);
    }
    if (formulas_ < full_ && (kept > 0 || took > kFirstWindowsTime)) {
      // Lines are out, or the windows stopped being quick: the windows are
      // full from now on. Where the small window found more formulas than
      // it spanned row codes, a full window reaching far would find, and
      // drop, a great many formulas beyond its end before that end came
      // down: the next reaches about as far as half of it would fill, were
      // the codes beyond as rich as these. Else it reaches as far as it
      // fills.
      formulas_ = full_;
      bool rich = kept > spanned;
      width_ = rich ? saturating_product(spanned, std::max<uint64_t>(2, formulas_ / 2 / kept))
                    : UINT64_MAX;
    }
  }

 private:
  uint64_t full_;
  int threads_;
  uint64_t formulas_;
  // Row codes a window spans: few at first, then guessed from the window
  // before.
  uint64_t width_ = kFirstWindowCodes;
};

// The formulas of one window: each thread's list cut at the window's
// last formula, sorted.
struct WindowFound {
  std::vector<std::vector<FoundFormula>> lists;
  FoundFormula last;
  size_t kept = 0;
};

// What the root query of each window of one order shares.
struct OrderQuery {
  const SpanTables& tables;
  int n;
  double answer;
  bool products_stay_exact;
  int threads;
  // Room in each list for what it holds in a full window, so that none
  // is copied as it grows: address space only, until filled, unless a
  // limit counts it.
  size_t reserve;
  // The lists of the window before, emptied, whose room the next window's
  // take, so that it is set aside once an order; none under a limit on the
  // address space, where nothing is set aside.
  Runs<FoundFormula>* spare;

  // The window from `first` to at most the formulas of most_code.
  // pieces_done, given the window's shared end, tells how far its query
  // has gone.
  template <typename PiecesDone>
  WindowFound find(FoundFormula first, uint64_t most_code, size_t room,
                   PiecesDone pieces_done) const {
    SharedLastCode end{most_code};
    std::vector<FoundFormula> lasts(threads, {UINT64_MAX, UINT64_MAX});
    uint64_t last_code = last_row_code(n);
    WindowFound found;
    // The lists are bounded by their room, not by a budget.
    found.lists = *query_root<FoundFormula>(
        SpanParts{tables}, Span{0, n}, answer, UINT64_MAX, threads, reserve,
        [&](int w, std::vector<FoundFormula>* formulas, FormulaBudget*) {
          return RootSink{formulas, &lasts[w], &end, first, last_code, room, products_stay_exact};
        },
        {}, pieces_done(&end), spare);
    found.last = {most_code, UINT64_MAX};
    for (FoundFormula thread_last : lasts) found.last = std::min(found.last, thread_last);
    for (std::vector<FoundFormula>& list : found.lists) {
      std::erase_if(list, [&found](const FoundFormula& f) { return found.last < f; });
      found.kept += list.size();
    }
    sort_runs(&found.lists, threads);
    return found;
  }
};

}  // namespace

bool find_by_value(const std::vector<double>& par, double answer, uint64_t from_code,
                   bool products_stay_exact, const ValueLimits& limits, int threads,
                   const WriteWindow& write, const ShareDone& done) {
  int n = static_cast<int>(par.size());
  threads = std::max(threads, 1);
  SpanTables tables(par);
  grow_span_tables(&tables, n, limits.tables, threads);
  uint64_t full_window = full_window_of(tables, limits, threads);
  WindowSizes sizes(full_window, threads);
  // A list holds at most its room in a full window, and never more than
  // the order's formulas: few, for a few numbers.
  double order_formulas = grouping_count(n) * static_cast<double>(operator_rows(n));
  uint64_t most_held = std::max<uint64_t>(2, full_window / threads);
  if (order_formulas < static_cast<double>(most_held)) {
    most_held = static_cast<uint64_t>(order_formulas);
  }
  size_t reserve = address_space_limited() ? 0 : most_held;
  OrderQuery query{tables, n, answer, products_stay_exact, threads, reserve, nullptr};
  Runs<FoundFormula> lists;
  if (!address_space_limited()) query.spare = &lists;
  uint64_t last_code = last_row_code(n);
  FoundFormula first{from_code, 0};
  // How far the search has gone, by the row codes written: not even in
  // work, but it only grows.
  auto share_through = [&](uint64_t code) {
    return static_cast<double>(code - from_code + 1) /
           static_cast<double>(last_code - from_code + 1);
  };
  while (first.row_code <= last_code) {
    uint64_t most_code = first.row_code + std::min(sizes.width(), last_code - first.row_code);
    Clock::time_point window_began = Clock::now();
    double begun = first.row_code == from_code ? 0 : share_through(first.row_code - 1);
    WindowFound found = query.find(first, most_code, sizes.list_room(), [&](SharedLastCode* end) {
      QueryDone pieces_done = nullptr;
      if (done) {
        pieces_done = [&, end](double pieces, double) {
          uint64_t reach = std::min(end->code.load(std::memory_order_relaxed), most_code);
          done(begun + (share_through(reach) - begun) * pieces);
        };
      }
      return pieces_done;
    });
    if (!write(found.lists)) return false;
    // Kept for the next window's room; under a limit on the address space
    // they are given back, since the next window's are its own.
    if (query.spare) {
      for (std::vector<FoundFormula>& list : found.lists) list.clear();
      lists = std::move(found.lists);
    }
    if (done) done(share_through(found.last.row_code));
    if (found.last.row_code == last_code && found.last.ope_index == UINT64_MAX) break;
    sizes.next(first, found.last, most_code, found.kept, Clock::now() - window_began);
    first = after(found.last);
  }
  return true;
}
