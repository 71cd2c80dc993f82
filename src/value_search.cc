#include "value_search.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>

#include "address_space.h"
#include "arith.h"
#include "bit_layouts.h"
#include "grouping.h"
#include "operator_row.h"
#include "preimage.h"
#include "span_tables.h"
#include "table_length.h"
#include "workers.h"
#include "written_alike.h"

namespace {

/// A formula over a span: its grouping's first row code and its operator
/// row, both over the span's own gaps; the operator at its top (kNumber
/// for a number) and whether it leans left throughout (written_alike.h).
struct SpanFormula {
  uint64_t row_code;
  uint64_t ope_index;
  int8_t top;
  bool leans;
};

const SpanFormula kNumberFormula{0, 0, kNumber, true};

struct Found {
  SpanFormula formula;
  double value;
};

// The formula whose root joins two sides with op; the right side has
// right_count numbers.
SpanFormula join_formulas(SpanFormula left, Operator op, SpanFormula right, int right_count) {
  return {join_row_codes(left.row_code, right.row_code, right_count),
          join_rows(left.ope_index, op, right.ope_index, row_count_of_gaps(right_count - 1)),
          static_cast<int8_t>(op), left.leans && right.leans && leans_over(op, right.top)};
}

struct Span {
  int lo;
  int count;
};

// The two sides of a span split after left_count numbers.
struct SpanSplit {
  Span left;
  Span right;
};

SpanSplit split_at(Span span, int left_count) {
  return {{span.lo, left_count}, {span.lo + left_count, span.count - left_count}};
}

// Thrown when the formulas held pass the budget.
struct TooManyFormulas {};

// Formulas held by one thread, counted against the budget that the threads
// share. The count is settled with the shared one in steps, so that the
// threads seldom touch the same memory; the budget may be passed by a step
// a thread before it is seen.
class Held {
 public:
  Held(std::atomic<int64_t>* shared, uint64_t budget)
      : shared_(shared),
        budget_(static_cast<int64_t>(std::min<uint64_t>(budget, INT64_MAX / 2))),
        step_(std::clamp<int64_t>(budget_ / 64, 1, 1024)) {}

  void add(int64_t count) {
    pending_ += count;
    if (pending_ >= step_ || pending_ <= -step_) settle();
  }

 private:
  void settle() {
    int64_t total = shared_->fetch_add(pending_, std::memory_order_relaxed) + pending_;
    pending_ = 0;
    if (total > budget_) throw TooManyFormulas{};
  }

  std::atomic<int64_t>* shared_;
  int64_t budget_;
  int64_t step_;
  int64_t pending_ = 0;
};

/// A piece of the root query's work: a split, an operator, and a run of
/// the values of the side that is tried value by value.
struct RootPiece {
  int left;
  Operator op;
  uint32_t first;
  uint32_t last;
};

// Where a query puts the formulas it finds, each counted against the
// budget: a side's formulas with their values, for the step above to join
// them ...
struct SideSink {
  std::vector<Found>* found;
  Held* held;

  void put(SpanFormula formula, double value) const {
    found->push_back({formula, value});
    held->add(1);
  }
};

// ... or the root's, which keeps only what the lines need, in the smallest
// form, since answers can number millions, and drops at once the formulas
// that surely repeat an earlier line.
struct RootSink {
  std::vector<FoundFormula>* formulas;
  Held* held;
  uint64_t from_code;
  int n;
  bool drop_plain_repeats;

  void put(SpanFormula formula, double) const {
    if (formula.row_code < from_code) return;
    if (drop_plain_repeats && !formula.leans && !has_division(formula.ope_index, n)) return;
    formulas->push_back({formula.row_code, formula.ope_index});
    held->add(1);
  }
};

class Query {
 public:
  explicit Query(const SpanTables& tables)
      : tables_(tables), found_(kMaxNumbers), scratch_(size_t{2} * kMaxNumbers) {}

  // The formulas of the span whose guarded value lies in [lo, hi].
  template <typename Sink>
  void find(Span span, ValueRange range, const Sink& sink, size_t depth = 0) const {
    if (span.count <= tables_.longest()) {
      find_in_table(span, range, sink);
      return;
    }
    for (int left = 1; left < span.count; ++left) {
      for (int code = kAdd; code <= kDiv; ++code) {
        find_split(span, {left, static_cast<Operator>(code), 0, UINT32_MAX}, range, sink, depth);
      }
    }
  }

  // The work of a query over a span longer than the tables, cut in pieces
  // of about pieces_per_split values of the side tried value by value, for
  // each split and operator.
  std::vector<RootPiece> pieces(Span span, uint32_t pieces_per_split) const {
    std::vector<RootPiece> pieces;
    for (int left = 1; left < span.count; ++left) {
      auto [l, r] = split_at(span, left);
      uint32_t values = static_cast<uint32_t>(size(fixes_left(l, r) ? l : r));
      uint32_t step = std::max<uint32_t>(1, (values + pieces_per_split - 1) / pieces_per_split);
      for (int code = kAdd; code <= kDiv; ++code) {
        for (uint32_t first = 0; first < values; first += step) {
          pieces.push_back(
              {left, static_cast<Operator>(code), first, std::min(values, first + step)});
        }
      }
    }
    return pieces;
  }

  // The formulas of the span in [lo, hi] made by one piece of its work.
  template <typename Sink>
  void find_split(Span span, RootPiece piece, ValueRange range, const Sink& sink,
                  size_t depth = 0) const {
    auto [l, r] = split_at(span, piece.left);
    if (fixes_left(l, r)) {
      find_pairs(piece, l, Varying::kRight, r, range, sink, depth);
    } else {
      find_pairs(piece, r, Varying::kLeft, l, range, sink, depth);
    }
  }

 private:
  // Every value of a table side is tried in turn against the other side:
  // the one side that is a table when the other is longer, else the one
  // with fewer values.
  bool fixes_left(Span l, Span r) const {
    int longest = tables_.longest();
    if (l.count > longest) return false;
    if (r.count > longest) return true;
    return size(l) <= size(r);
  }

  size_t size(Span span) const { return tables_.table(span.lo, span.count).values.size(); }

  template <typename Sink>
  void find_in_table(Span span, ValueRange range, const Sink& sink) const {
    const std::vector<double>& values = tables_.table(span.lo, span.count).values;
    auto first = std::lower_bound(values.begin(), values.end(), range.lo);
    auto last = std::upper_bound(first, values.end(), range.hi);
    expand_entries(span, first - values.begin(), last - values.begin(), sink);
  }

  template <typename Sink>
  void expand_entries(Span span, size_t first, size_t last, const Sink& sink) const {
    const std::vector<double>& values = tables_.table(span.lo, span.count).values;
    std::vector<SpanFormula> formulas;
    for (size_t entry = first; entry < last; ++entry) {
      formulas.clear();
      expand(span, static_cast<uint32_t>(entry), &formulas);
      for (SpanFormula formula : formulas) sink.put(formula, values[entry]);
    }
  }

  // Appends the formulas of a table entry, from its derivations: the two
  // sides of each derivation are expanded into scratch kept per depth of
  // the expansion, then joined.
  void expand(Span span, uint32_t entry, std::vector<SpanFormula>* out, size_t depth = 0) const {
    for_each_derivation(span, entry, [this, span, out, depth](Derivation derivation) {
      if (derivation.left_count == 0) {
        out->push_back(kNumberFormula);
        return;
      }
      auto [l, r] = split_at(span, derivation.left_count);
      std::vector<SpanFormula>& lefts = scratch_[2 * depth];
      std::vector<SpanFormula>& rights = scratch_[2 * depth + 1];
      lefts.clear();
      expand(l, derivation.left, &lefts, depth + 1);
      rights.clear();
      expand(r, derivation.right, &rights, depth + 1);
      for (SpanFormula a : lefts) {
        for (SpanFormula b : rights) out->push_back(join_formulas(a, derivation.op, b, r.count));
      }
    });
  }

  // A table of values alone has its entry's derivations found again: the
  // pairs of its sides' values that give the entry's value.
  template <typename Visit>
  void for_each_derivation(Span span, uint32_t entry, Visit visit) const {
    const SpanTable& table = tables_.table(span.lo, span.count);
    if (table.derived) {
      for (uint32_t d = table.starts[entry]; d < table.starts[entry + 1]; ++d) {
        visit(table.derivation(d));
      }
      return;
    }
    double value = table.values[entry];
    for (int left = 1; left < span.count; ++left) {
      auto [l, r] = split_at(span, left);
      const std::vector<double>& lv = tables_.table(l.lo, l.count).values;
      const std::vector<double>& rv = tables_.table(r.lo, r.count).values;
      bool left_fixed = lv.size() <= rv.size();
      SortedValues others =
          tables_.table(left_fixed ? r.lo : l.lo, left_fixed ? r.count : l.count).sorted();
      const std::vector<double>& fixed = left_fixed ? lv : rv;
      for (int code = kAdd; code <= kDiv; ++code) {
        Operator op = static_cast<Operator>(code);
        Varying side = left_fixed ? Varying::kRight : Varying::kLeft;
        SearchHints hints;
        for (uint32_t x = 0; x < fixed.size(); ++x) {
          IndexRanges pre = preimage_among(others, op, side, fixed[x], value, value, &hints);
          for (int k = 0; k < pre.count; ++k) {
            for (size_t y = pre.first[k]; y < pre.last[k]; ++y) {
              uint32_t li = left_fixed ? x : static_cast<uint32_t>(y);
              uint32_t ri = left_fixed ? static_cast<uint32_t>(y) : x;
              if (!apply_operator(op, lv[li], rv[ri]).result) continue;
              visit(Derivation{static_cast<uint8_t>(left), op, li, ri});
            }
          }
        }
      }
    }
  }

  // For each value x of the fixed side, the other side is asked for the
  // exact preimage of the range; each pair found is checked once more
  // with the guarded operation, which the preimage leaves out.
  template <typename Sink>
  void find_pairs(RootPiece piece, Span fixed, Varying side, Span varying, ValueRange range,
                  const Sink& sink, size_t depth) const {
    Operator op = piece.op;
    const std::vector<double>& values = tables_.table(fixed.lo, fixed.count).values;
    bool tabled = varying.count <= tables_.longest();
    SortedValues others{};
    if (tabled) others = tables_.table(varying.lo, varying.count).sorted();
    std::vector<Found>& ys = found_[depth];
    ys.clear();
    std::vector<SpanFormula> fixed_formulas;
    SearchHints hints;
    bool right = side == Varying::kRight;
    uint32_t last = std::min(piece.last, static_cast<uint32_t>(values.size()));
    for (uint32_t entry = piece.first; entry < last; ++entry) {
      double x = values[entry];
      sink.held->add(-static_cast<int64_t>(ys.size()));
      ys.clear();
      if (tabled) {
        IndexRanges pre = preimage_among(others, op, side, x, range.lo, range.hi, &hints);
        for (int k = 0; k < pre.count; ++k) {
          expand_entries(varying, pre.first[k], pre.last[k], SideSink{&ys, sink.held});
        }
      } else {
        Preimage pre = preimage(op, side, x, range.lo, range.hi);
        for (int k = 0; k < pre.count; ++k) {
          find(varying, pre.ranges[k], SideSink{&ys, sink.held}, depth + 1);
        }
      }
      fixed_formulas.clear();
      for (const Found& y : ys) {
        DoubleResult r = right ? apply_operator(op, x, y.value) : apply_operator(op, y.value, x);
        if (!r.result) continue;
        if (!(r.num >= range.lo && r.num <= range.hi)) {
          throw std::logic_error("a preimage let a value through that misses its range");
        }
        if (fixed_formulas.empty()) expand(fixed, entry, &fixed_formulas);
        for (SpanFormula f : fixed_formulas) {
          sink.put(right ? join_formulas(f, op, y.formula, varying.count)
                         : join_formulas(y.formula, op, f, fixed.count),
                   r.num);
        }
      }
    }
    sink.held->add(-static_cast<int64_t>(ys.size()));
  }

  const SpanTables& tables_;
  // Scratch kept for the whole query, so that it grows once: the formulas
  // of the other side, one list per depth of the query, and two lists per
  // depth of an expansion. Neither depth reaches the count of numbers.
  mutable std::vector<std::vector<Found>> found_;
  mutable std::vector<std::vector<SpanFormula>> scratch_;
};

}  // namespace

namespace {

// What one thread of the root query keeps: its own scratch, its formulas
// and its count of them.
struct RootWorker {
  RootWorker(const SpanTables& tables, std::atomic<int64_t>* held, uint64_t budget)
      : query(tables), held(held, budget) {}
  Query query;
  Held held;
  std::vector<FoundFormula> formulas;
};

// The threads' formulas, each list sorted, merged into one.
std::vector<FoundFormula> merged(std::vector<std::unique_ptr<RootWorker>>* workers, int threads) {
  parallel_for(threads, workers->size(), [workers](uint64_t w, int) {
    std::vector<FoundFormula>& formulas = (*workers)[w]->formulas;
    std::sort(formulas.begin(), formulas.end());
  });
  std::vector<FoundFormula> all = std::move((*workers)[0]->formulas);
  std::vector<FoundFormula> both;
  for (size_t w = 1; w < workers->size(); ++w) {
    std::vector<FoundFormula>& more = (*workers)[w]->formulas;
    both.resize(all.size() + more.size());
    std::merge(all.begin(), all.end(), more.begin(), more.end(), both.begin());
    all.swap(both);
    more = {};
  }
  return all;
}

}  // namespace

std::optional<std::vector<FoundFormula>> find_by_value(const std::vector<double>& par,
                                                       double answer, uint64_t from_code,
                                                       bool drop_plain_repeats,
                                                       const ValueLimits& limits, int threads) {
  int n = static_cast<int>(par.size());
  threads = std::max(threads, 1);
  SpanTables tables(par);
  grow_tables(&tables, n, limits.tables, threads);
  std::atomic<int64_t> held{0};
  std::vector<std::unique_ptr<RootWorker>> workers;
  bool reserve_room = !address_space_limited();
  for (int w = 0; w < threads; ++w) {
    workers.push_back(std::make_unique<RootWorker>(tables, &held, limits.formula_budget));
    // Room for as many formulas as n numbers have operator rows under four
    // groupings, within the budget, so that the answers of a long input
    // are seldom copied as they grow: address space only, until filled,
    // unless a limit counts it.
    if (reserve_room) {
      try {
        workers.back()->formulas.reserve(std::min(limits.formula_budget, 4 * operator_rows(n)) /
                                         threads);
      } catch (const std::bad_alloc&) {
      }
    }
  }
  // Several pieces a thread for each split and operator, so that the
  // threads finish together.
  std::vector<RootPiece> pieces = workers[0]->query.pieces({0, n}, threads == 1 ? 1 : 8 * threads);
  try {
    parallel_for(threads, pieces.size(), [&](uint64_t p, int w) {
      RootWorker& worker = *workers[w];
      RootSink root{&worker.formulas, &worker.held, from_code, n, drop_plain_repeats};
      worker.query.find_split({0, n}, pieces[p], {answer, answer}, root);
    });
  } catch (const TooManyFormulas&) {
    return std::nullopt;
  }
  return merged(&workers, threads);
}
