// The exact query at the heart of the value search: the formulas of a part
// of the numbers whose guarded value lies in an interval, found from the
// tables of smaller parts. The same query serves the spans of one order
// (span_tables.h) and the sub-multisets of every order (multiset_tables.h):
// `Parts` says what a part is, how it splits and where its table is.
//
// A Parts type offers:
//   using Part;                     a span or a sub-multiset
//   int longest() const;            numbers in the largest tabled part
//   int count(Part) const;          numbers in a part
//   const ValueTable& table(Part) const;
//   void for_each_split(Part, visit) const;   visit(left_part, left, right)
//   PartSplit<Part> split(Part, uint32_t left_part) const;
//   PartFormula leaf(Part) const;   the formula of a single number
//   bool may_begin(Part, OrderPrefix) const;   whether a left part's orders
//                                   may begin an order with the prefix
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "arith.h"
#include "bit_layouts.h"
#include "grouping.h"
#include "operator_row.h"
#include "preimage.h"
#include "value_table.h"
#include "workers.h"
#include "written_alike.h"

/// A formula over a part: its grouping's first row code and its operator
/// row, both over the part's own gaps; its order of the numbers (their
/// ranks, kRankBits each, the first most significant; 0 over a span, whose
/// order is fixed); the operator at its top (kNumber for a number) and
/// whether it leans left throughout (written_alike.h).
struct PartFormula {
  uint64_t row_code;
  uint64_t ope_index;
  uint64_t order;
  int8_t top;
  bool leans;
};

/// A single number of the given rank.
inline PartFormula number_formula(uint64_t rank) { return {0, 0, rank, kNumber, true}; }

/// The formula whose root joins two parts with op; the right one has
/// right_count numbers.
inline PartFormula join_formulas(PartFormula left, Operator op, PartFormula right,
                                 int right_count) {
  return {join_row_codes(left.row_code, right.row_code, right_count),
          join_rows(left.ope_index, op, right.ope_index, row_count_of_gaps(right_count - 1)),
          left.order << (kRankBits * right_count) | right.order, static_cast<int8_t>(op),
          left.leans && right.leans && leans_over(op, right.top)};
}

/// The ranks a part's orders must begin with, packed as orders are; one of
/// length 0 lets every order through. A query of every order in windows
/// hands each part the share of the window's prefix that falls on it.
struct OrderPrefix {
  uint64_t key = 0;
  int length = 0;

  /// The first count ranks, and the ranks after them.
  OrderPrefix head(int count) const {
    int kept = std::min(count, length);
    return {key >> (kRankBits * (length - kept)), kept};
  }
  OrderPrefix tail(int count) const {
    if (count >= length) return {};
    int kept = length - count;
    return {key & ((uint64_t{1} << (kRankBits * kept)) - 1), kept};
  }
  /// Whether the order of count numbers, count at least length, begins so.
  bool begins(uint64_t order, int count) const {
    return length == 0 || order >> (kRankBits * (count - length)) == key;
  }
};

template <typename Part>
struct PartSplit {
  Part left;
  Part right;
};

/// Thrown when the formulas held pass the budget.
struct TooManyFormulas {};

/// Formulas held by one thread, counted against the budget that the
/// threads share. The count is settled with the shared one in steps, so
/// that the threads seldom touch the same memory; the budget may be passed
/// by a step a thread before it is seen.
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
/// the values of the part that is tried value by value.
struct RootPiece {
  uint32_t left_part;
  Operator op;
  uint32_t first;
  uint32_t last;
};

/// A formula found with its value.
struct Found {
  PartFormula formula;
  double value;
};

/// Where a query below the root puts the formulas it finds, each counted
/// against the budget, with their values for the step above to join them.
/// The root's sink keeps only what the lines need.
struct SideSink {
  std::vector<Found>* found;
  Held* held;

  void put(PartFormula formula, double value) const {
    found->push_back({formula, value});
    held->add(1);
  }
};

template <typename Parts>
class Query {
 public:
  using Part = typename Parts::Part;

  explicit Query(const Parts& parts)
      : parts_(parts), found_(kMaxNumbers), scratch_(size_t{2} * kMaxNumbers) {}

  // The formulas of the part whose guarded value lies in [lo, hi] and
  // whose order begins with the prefix.
  template <typename Sink>
  void find(Part part, ValueRange range, const Sink& sink, size_t depth = 0,
            OrderPrefix prefix = {}) const {
    if (parts_.count(part) <= parts_.longest()) {
      find_in_table(part, range, sink, prefix);
      return;
    }
    parts_.for_each_split(part, [&](uint32_t left_part, Part left, Part) {
      if (!parts_.may_begin(left, prefix)) return;
      for (int code = kAdd; code <= kDiv; ++code) {
        find_split(part, {left_part, static_cast<Operator>(code), 0, UINT32_MAX}, range, sink,
                   depth, prefix);
      }
    });
  }

  // The work of a query over a part larger than the tables, cut in pieces
  // of about pieces_per_split values of the part tried value by value, for
  // each split and operator.
  std::vector<RootPiece> pieces(Part part, uint32_t pieces_per_split) const {
    std::vector<RootPiece> pieces;
    parts_.for_each_split(part, [&](uint32_t left_part, Part l, Part r) {
      uint32_t values = static_cast<uint32_t>(size(fixes_left(l, r) ? l : r));
      uint32_t step = std::max<uint32_t>(1, (values + pieces_per_split - 1) / pieces_per_split);
      for (int code = kAdd; code <= kDiv; ++code) {
        for (uint32_t first = 0; first < values; first += step) {
          pieces.push_back(
              {left_part, static_cast<Operator>(code), first, std::min(values, first + step)});
        }
      }
    });
    return pieces;
  }

  // The formulas of the part in [lo, hi], their orders beginning with the
  // prefix, made by one piece of its work.
  template <typename Sink>
  void find_split(Part part, RootPiece piece, ValueRange range, const Sink& sink, size_t depth = 0,
                  OrderPrefix prefix = {}) const {
    auto [l, r] = parts_.split(part, piece.left_part);
    int left_count = parts_.count(l);
    PrefixShares shares{prefix.head(left_count), prefix.tail(left_count)};
    if (fixes_left(l, r)) {
      find_pairs(piece, l, Varying::kRight, r, range, sink, depth, shares);
    } else {
      find_pairs(piece, r, Varying::kLeft, l, range, sink, depth, {shares.right, shares.left});
    }
  }

 private:
  // A prefix shared between the two parts of a split: as seen from
  // find_pairs, the fixed part's share and the varying part's.
  struct PrefixShares {
    OrderPrefix left;
    OrderPrefix right;
  };

  // Every value of a tabled part is tried in turn against the other part:
  // the one part that is tabled when the other is larger, else the one
  // with fewer values.
  bool fixes_left(Part l, Part r) const {
    int longest = parts_.longest();
    if (parts_.count(l) > longest) return false;
    if (parts_.count(r) > longest) return true;
    return size(l) <= size(r);
  }

  size_t size(Part part) const { return parts_.table(part).values.size(); }

  template <typename Sink>
  void find_in_table(Part part, ValueRange range, const Sink& sink, OrderPrefix prefix) const {
    const std::vector<double>& values = parts_.table(part).values;
    auto first = std::lower_bound(values.begin(), values.end(), range.lo);
    auto last = std::upper_bound(first, values.end(), range.hi);
    expand_entries(part, first - values.begin(), last - values.begin(), sink, prefix);
  }

  template <typename Sink>
  void expand_entries(Part part, size_t first, size_t last, const Sink& sink,
                      OrderPrefix prefix) const {
    const std::vector<double>& values = parts_.table(part).values;
    int count = parts_.count(part);
    std::vector<PartFormula> formulas;
    for (size_t entry = first; entry < last; ++entry) {
      formulas.clear();
      expand(part, static_cast<uint32_t>(entry), &formulas);
      for (PartFormula formula : formulas) {
        if (prefix.begins(formula.order, count)) sink.put(formula, values[entry]);
      }
    }
  }

  // Appends the formulas of a table entry, from its derivations: the two
  // parts of each derivation are expanded into scratch kept per depth of
  // the expansion, then joined.
  void expand(Part part, uint32_t entry, std::vector<PartFormula>* out, size_t depth = 0) const {
    for_each_derivation(part, entry, [this, part, out, depth](Derivation derivation) {
      if (derivation.left_part == 0) {
        out->push_back(parts_.leaf(part));
        return;
      }
      auto [l, r] = parts_.split(part, derivation.left_part);
      std::vector<PartFormula>& lefts = scratch_[2 * depth];
      std::vector<PartFormula>& rights = scratch_[2 * depth + 1];
      lefts.clear();
      expand(l, derivation.left, &lefts, depth + 1);
      rights.clear();
      expand(r, derivation.right, &rights, depth + 1);
      int right_count = parts_.count(r);
      for (PartFormula a : lefts) {
        for (PartFormula b : rights)
          out->push_back(join_formulas(a, derivation.op, b, right_count));
      }
    });
  }

  // A table of values alone has its entry's derivations found again: the
  // pairs of its parts' values that give the entry's value.
  template <typename Visit>
  void for_each_derivation(Part part, uint32_t entry, Visit visit) const {
    const ValueTable& table = parts_.table(part);
    if (table.derived) {
      for (uint32_t d = table.starts[entry]; d < table.starts[entry + 1]; ++d) {
        visit(table.derivation(d));
      }
      return;
    }
    double value = table.values[entry];
    parts_.for_each_split(part, [&](uint32_t left_part, Part l, Part r) {
      const std::vector<double>& lv = parts_.table(l).values;
      const std::vector<double>& rv = parts_.table(r).values;
      bool left_fixed = lv.size() <= rv.size();
      SortedValues others = parts_.table(left_fixed ? r : l).sorted();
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
              visit(Derivation{left_part, op, li, ri});
            }
          }
        }
      }
    });
  }

  // For each value x of the fixed part, the other part is asked for the
  // exact preimage of the range; each pair found is checked once more
  // with the guarded operation, which the preimage leaves out.
  template <typename Sink>
  void find_pairs(RootPiece piece, Part fixed, Varying side, Part varying, ValueRange range,
                  const Sink& sink, size_t depth, PrefixShares shares) const {
    Operator op = piece.op;
    const std::vector<double>& values = parts_.table(fixed).values;
    bool tabled = parts_.count(varying) <= parts_.longest();
    SortedValues others{};
    if (tabled) others = parts_.table(varying).sorted();
    std::vector<Found>& ys = found_[depth];
    ys.clear();
    std::vector<PartFormula> fixed_formulas;
    bool expanded = false;
    SearchHints hints;
    bool right = side == Varying::kRight;
    int fixed_count = parts_.count(fixed);
    int varying_count = parts_.count(varying);
    uint32_t last = std::min(piece.last, static_cast<uint32_t>(values.size()));
    for (uint32_t entry = piece.first; entry < last; ++entry) {
      double x = values[entry];
      sink.held->add(-static_cast<int64_t>(ys.size()));
      ys.clear();
      if (tabled) {
        IndexRanges pre = preimage_among(others, op, side, x, range.lo, range.hi, &hints);
        for (int k = 0; k < pre.count; ++k) {
          expand_entries(varying, pre.first[k], pre.last[k], SideSink{&ys, sink.held},
                         shares.right);
        }
      } else {
        Preimage pre = preimage(op, side, x, range.lo, range.hi);
        for (int k = 0; k < pre.count; ++k) {
          find(varying, pre.ranges[k], SideSink{&ys, sink.held}, depth + 1, shares.right);
        }
      }
      expanded = false;
      for (const Found& y : ys) {
        DoubleResult r = right ? apply_operator(op, x, y.value) : apply_operator(op, y.value, x);
        if (!r.result) continue;
        if (!(r.num >= range.lo && r.num <= range.hi)) {
          throw std::logic_error("a preimage let a value through that misses its range");
        }
        if (!expanded) {
          fixed_formulas.clear();
          expand(fixed, entry, &fixed_formulas);
          std::erase_if(fixed_formulas, [&](const PartFormula& f) {
            return !shares.left.begins(f.order, fixed_count);
          });
          expanded = true;
        }
        for (PartFormula f : fixed_formulas) {
          sink.put(right ? join_formulas(f, op, y.formula, varying_count)
                         : join_formulas(y.formula, op, f, fixed_count),
                   r.num);
        }
      }
    }
    sink.held->add(-static_cast<int64_t>(ys.size()));
  }

  const Parts& parts_;
  // Scratch kept for the whole query, so that it grows once: the formulas
  // of the other part, one list per depth of the query, and two lists per
  // depth of an expansion. Neither depth reaches the count of numbers.
  mutable std::vector<std::vector<Found>> found_;
  mutable std::vector<std::vector<PartFormula>> scratch_;
};

/// The root query over the whole of the numbers for one value, its orders
/// beginning with the prefix, shared out among threads in pieces; each thread's formulas go through
/// the sink that make_sink(&formulas, &held) gives it, and come out merged in their own order.
/// Nothing when they pass the budget. With reserve, each thread's list has room for that many
/// formulas ahead.
template <typename Formula, typename Parts, typename MakeSink>
std::optional<std::vector<Formula>> query_root(const Parts& parts, typename Parts::Part whole,
                                               double answer, uint64_t budget, int threads,
                                               size_t reserve, MakeSink make_sink,
                                               OrderPrefix prefix = {}) {
  struct Worker {
    Worker(const Parts& parts, std::atomic<int64_t>* held, uint64_t budget)
        : query(parts), held(held, budget) {}
    Query<Parts> query;
    Held held;
    std::vector<Formula> formulas;
  };
  threads = std::max(threads, 1);
  std::atomic<int64_t> held{0};
  std::vector<std::unique_ptr<Worker>> workers;
  for (int w = 0; w < threads; ++w) {
    workers.push_back(std::make_unique<Worker>(parts, &held, budget));
    if (reserve > 0) {
      try {
        workers.back()->formulas.reserve(reserve);
      } catch (const std::bad_alloc&) {
      }
    }
  }
  // Several pieces a thread for each split and operator, so that the
  // threads finish together.
  std::vector<RootPiece> pieces = workers[0]->query.pieces(whole, threads == 1 ? 1 : 8 * threads);
  std::erase_if(pieces, [&](const RootPiece& piece) {
    return !parts.may_begin(parts.split(whole, piece.left_part).left, prefix);
  });
  try {
    parallel_for(threads, pieces.size(), [&](uint64_t p, int w) {
      Worker& worker = *workers[w];
      worker.query.find_split(whole, pieces[p], {answer, answer},
                              make_sink(&worker.formulas, &worker.held), 0, prefix);
    });
  } catch (const TooManyFormulas&) {
    return std::nullopt;
  }
  // Each thread's list sorted on the threads, then merged.
  parallel_for(threads, workers.size(), [&workers](uint64_t w, int) {
    std::vector<Formula>& formulas = workers[w]->formulas;
    std::sort(formulas.begin(), formulas.end());
  });
  std::vector<Formula> all = std::move(workers[0]->formulas);
  std::vector<Formula> both;
  for (size_t w = 1; w < workers.size(); ++w) {
    std::vector<Formula>& more = workers[w]->formulas;
    both.resize(all.size() + more.size());
    std::merge(all.begin(), all.end(), more.begin(), more.end(), both.begin());
    all.swap(both);
    more = {};
  }
  return all;
}
