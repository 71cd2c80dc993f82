// The exact query at the heart of the value search: the formulas of a part
// of the numbers whose guarded value lies in an interval, found from the
// tables of smaller parts. The same query serves the spans of one order
// (span_parts.h) and the sub-multisets of every order (multiset_parts.h):
// `Parts` says what a part is, how it splits and where its table is.
//
// A Parts type offers:
//   using Part;                     a span or a sub-multiset
//   int longest() const;            numbers in the largest tabled part
//   int count(Part) const;          numbers in a part
//   uint64_t key(Part) const;       a part's own number
//   bool may_hold(Part, ValueRange) const;   false where a part above the
//                                   tables surely has no value in the range
//   const ValueTable& table(Part) const;
//   void for_each_split(Part, visit) const;   visit(left_part, left, right)
//   PartSplit<Part> split(Part, uint32_t left_part) const;
//   PartFormula leaf(Part, double value) const;   the formula of a single number
//   bool may_begin(Part, OrderPrefix) const;   whether a left part's orders
//                                   may begin an order with the prefix
//   static constexpr bool kMirrored;   whether a split (l, r) has its mirror
//                                   image (r, l) among the splits
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/operator_row.h"
#include "core/plain_step.h"
#include "core/row_codes.h"
#include "value/empty_ranges.h"
#include "value/entry_expansion.h"
#include "value/formula_sink.h"
#include "value/joiner.h"
#include "value/part_formula.h"
#include "value/part_window.h"
#include "value/preimage.h"
#include "value/preimage_among.h"
#include "value/reaching_entries.h"
#include "value/split_filter.h"
#include "value/table_growth.h"
#include "value/value_range.h"
#include "value/value_table.h"

template <typename Parts>
class Query {
 public:
  using Part = typename Parts::Part;

  /// The query's split filters come from the store, which the threads of
  /// a root query share.
  Query(const Parts& parts, SplitFilterStore* filters)
      : parts_(parts), expansion_(parts), filters_(filters) {}

  // The formulas of the part whose guarded value lies in [lo, hi] and
  // that the window lets through.
  void find(Part part, ValueRange range, FormulaSink& sink, const PartWindow& window = {}) const {
    if (tabled(part)) {
      find_in_table(part, range, sink, window);
      return;
    }
    // Where nothing narrows the window, whether the part has a value in the
    // range is the same wherever it is asked; unless the sink's codes came
    // lower meanwhile, which may have cut the search short.
    if (!parts_.may_hold(part, range)) return;
    bool whole = window.whole();
    if (whole && empty_.known(parts_.key(part), range)) return;
    uint64_t reached = reached_;
    CodeRange codes = sink.codes();
    find_over_splits(part, range, sink, window);
    CodeRange now = sink.codes();
    if (whole && reached_ == reached && now.lo == codes.lo && now.hi == codes.hi) {
      empty_.note(parts_.key(part), range);
    }
  }

  // The work of a query over a part larger than the tables, its orders
  // beginning with the prefix, cut in pieces of about pieces_per_split
  // values of the part tried value by value, for each split and operator.
  std::vector<RootPiece> pieces(Part part, uint32_t pieces_per_split, OrderPrefix prefix) const {
    std::vector<RootPiece> pieces;
    TableCost<Parts> cost(parts_, parts_.longest());
    parts_.for_each_split(part, [&](uint32_t left_part, Part l, Part r) {
      if (!parts_.may_begin(l, prefix)) return;
      bool left_fixed = fixes_left(l, r);
      uint32_t values = static_cast<uint32_t>(size(left_fixed ? l : r));
      uint32_t step = std::max<uint32_t>(1, (values + pieces_per_split - 1) / pieces_per_split);
      double per_value = 1 + cost.searches(left_fixed ? r : l) / 2;
      for (int code = kAdd; code <= kDiv; ++code) {
        if (searched_as_mirror(l, r, static_cast<Operator>(code), prefix)) continue;
        for (uint32_t first = 0; first < values; first += step) {
          uint32_t last = std::min(values, first + step);
          pieces.push_back(
              {left_part, static_cast<Operator>(code), first, last, per_value * (last - first)});
        }
      }
    });
    return pieces;
  }

  // The formulas of the part in [lo, hi] that the window lets through,
  // made by one piece of its work.
  void find_split(Part part, RootPiece piece, ValueRange range, FormulaSink& sink,
                  const PartWindow& window = {}) const {
    auto [l, r] = parts_.split(part, piece.left_part);
    find_split(windows_of(l, r, window), piece, range, sink);
  }

 private:
  // The formulas of an untabled part in the range, split by split.
  void find_over_splits(Part part, ValueRange range, FormulaSink& sink,
                        const PartWindow& window) const {
    parts_.for_each_split(part, [&](uint32_t left_part, Part left, Part right) {
      if (!parts_.may_begin(left, window.prefix)) return;
      if (!may_reach(left, right, range)) return;
      SplitWindows sides = windows_of(left, right, window);
      bool straight = passes(sides.straight);
      bool mirrored = Parts::kMirrored && passes(sides.mirrored);
      for (int code = kAdd; code <= kDiv; ++code) {
        Operator op = static_cast<Operator>(code);
        if (searched_as_mirror(left, right, op, window.prefix)) continue;
        if (!straight && !(mirrored && mirrors(left, right, op, window.prefix))) continue;
        find_split(sides, {left_part, op, 0, UINT32_MAX}, range, sink);
      }
    });
  }


  // + and × give the same value either way round, guards included. Over
  // sub-multisets a split (l, r) has its mirror image (r, l): where the
  // window lets every order through, the two are searched as one, by the
  // split whose left part is the smaller, and each pair found makes the
  // formulas of both.
  bool mirrors(Part l, Part r, Operator op, OrderPrefix prefix) const {
    if constexpr (Parts::kMirrored) {
      return prefix.length == 0 && (op == kAdd || op == kMul) && l != r;
    } else {
      return false;
    }
  }
  bool searched_as_mirror(Part l, Part r, Operator op, OrderPrefix prefix) const {
    if constexpr (Parts::kMirrored) {
      return mirrors(l, r, op, prefix) && r < l;
    } else {
      return false;
    }
  }

  // A split with its two parts' windows, as it stands and as its
  // mirror image (its left part is r): worked out once for the split's
  // four operators.
  struct SplitWindows {
    Part l;
    Part r;
    PartSplit<PartWindow> straight;
    PartSplit<PartWindow> mirrored;
    CodeRange codes;
    OrderPrefix prefix;
  };
  SplitWindows windows_of(Part l, Part r, const PartWindow& window) const {
    int left_count = parts_.count(l);
    int right_count = parts_.count(r);
    return {l,
            r,
            window.split(left_count, right_count),
            window.split(right_count, left_count),
            window.codes,
            window.prefix};
  }
  static bool passes(const PartSplit<PartWindow>& sides) {
    return !sides.left.empty() && !sides.right.empty();
  }

  // Every value of a tabled part is tried in turn against the other part:
  // the one part that is tabled when the other is larger, else the one
  // with fewer values.
  bool fixes_left(Part l, Part r) const {
    if (!tabled(l)) return false;
    if (!tabled(r)) return true;
    return size(l) <= size(r);
  }

  size_t size(Part part) const { return parts_.table(part).values.size(); }
  bool tabled(Part part) const { return parts_.count(part) <= parts_.longest(); }

  // Whether some formula of the split may lie in the range, as far as
  // its filter tells: only where both parts are tabled.
  bool may_reach(Part l, Part r, ValueRange range) const {
    if (!tabled(l) || !tabled(r)) return true;
    return filters_.may_reach(parts_.table(l), parts_.table(r), range);
  }

  void find_in_table(Part part, ValueRange range, FormulaSink& sink,
                     const PartWindow& window) const {
    const std::vector<double>& values = parts_.table(part).values;
    auto first = std::lower_bound(values.begin(), values.end(), range.lo);
    auto last = std::upper_bound(first, values.end(), range.hi);
    if (first != last) ++reached_;
    expand_entries(part, first - values.begin(), last - values.begin(), sink, window);
  }

  void expand_entries(Part part, size_t first, size_t last, FormulaSink& sink,
                      const PartWindow& window) const {
    const std::vector<double>& values = parts_.table(part).values;
    std::optional<Placement> at = sink.placement();
    // Kept from call to call; taken, not shared, should a sink ever call
    // back in.
    std::vector<PartFormula> formulas = std::move(entry_formulas_);
    for (size_t entry = first; entry < last; ++entry) {
      formulas.clear();
      expansion_.expand(part, static_cast<uint32_t>(entry), &formulas, window, at);
      for (PartFormula formula : formulas) sink.put(formula, values[entry]);
    }
    entry_formulas_ = std::move(formulas);
  }

  // The formulas of one piece of a split's work in [lo, hi]. Most pieces
  // of small parts reach no entry: those end here, before the joiners.
  void find_split(const SplitWindows& split, RootPiece piece, ValueRange range,
                  FormulaSink& sink) const {
    bool mirror = mirrors(split.l, split.r, piece.op, split.prefix);
    if (!passes(split.straight) && !(mirror && passes(split.mirrored))) return;
    bool left_fixed = fixes_left(split.l, split.r);
    Part fixed = left_fixed ? split.l : split.r;
    Part varying = left_fixed ? split.r : split.l;
    Varying side = left_fixed ? Varying::kRight : Varying::kLeft;
    EntryRuns runs = runs_tried(piece, fixed, side, varying, range);
    if (runs.count == 0) return;
    auto [left, right] = split.straight;
    auto [mirror_left, mirror_right] = split.mirrored;
    if (left_fixed) {
      SideWindows mirrored{mirror_right, mirror_left, split.codes};
      find_pairs(piece.op, runs, fixed, side, varying, range, sink, {left, right, split.codes},
                 mirror ? &mirrored : nullptr);
    } else {
      SideWindows mirrored{mirror_left, mirror_right, split.codes};
      find_pairs(piece.op, runs, fixed, side, varying, range, sink, {right, left, split.codes},
                 mirror ? &mirrored : nullptr);
    }
  }

  // The runs of the fixed part's entries within the piece that are tried:
  // against a table, only those that may reach the range; none at all
  // where no entry of the piece does.
  EntryRuns runs_tried(RootPiece piece, Part fixed, Varying side, Part varying,
                       ValueRange range) const {
    const ValueTable& fixed_table = parts_.table(fixed);
    EntryRuns runs{{0}, {fixed_table.values.size()}, 1};
    if (tabled(varying)) {
      runs = reaching_entries(fixed_table.sorted(), parts_.table(varying).sorted(), piece.op, side,
                              range.lo, range.hi);
    }
    EntryRuns within;
    for (int run = 0; run < runs.count; ++run) {
      size_t first = std::max<size_t>(piece.first, runs.first[run]);
      size_t last = std::min<size_t>(piece.last, runs.last[run]);
      if (first >= last) continue;
      within.first[within.count] = first;
      within.last[within.count] = last;
      ++within.count;
    }
    return within;
  }

  // For each value x of the fixed part in the runs, the other part is
  // asked for the exact preimage of the range, and what it finds is
  // joined with x's formulas; with mirror_sides, also the other way
  // round, as the split's mirror image.
  void find_pairs(Operator op, const EntryRuns& runs, Part fixed, Varying side, Part varying,
                  ValueRange range, FormulaSink& sink, const SideWindows& sides,
                  const SideWindows* mirror_sides = nullptr) const {
    const std::vector<double>& values = parts_.table(fixed).values;
    SortedValues others{};
    if (tabled(varying)) others = parts_.table(varying).sorted();
    SplitJoiners<Parts> joiners(parts_, expansion_, fixed, varying, side, op, range, sink, sides,
                                mirror_sides);
    PartWindow varying_window = joiners.varying_window();
    bool follow_hints = follows_hints(runs, others);
    SearchHints hints;
    uint32_t tried = 0;
    for (int run = 0; run < runs.count; ++run) {
      uint32_t last = static_cast<uint32_t>(runs.last[run]);
      for (uint32_t entry = static_cast<uint32_t>(runs.first[run]); entry < last; ++entry) {
        if (++tried % kLookAgain == 0) {
          // The window's end may have come lower since.
          if (!joiners.narrow(sink.codes())) return;
          varying_window = joiners.varying_window();
        }
        // Where the window bounds the fixed part's codes, most of its
        // values have no formula in it: those are passed over before their
        // search.
        double x = values[entry];
        joiners.start(entry, x);
        if (joiners.passed_over()) continue;
        if (!follow_hints) hints = SearchHints{};
        find_varying(op, side, x, varying, others, range, &hints, joiners.out(), varying_window);
      }
    }
  }

  // A search starts where the last one ended, unless the varying table is
  // sampled and the fixed values tried are so few that their preimages
  // lie far apart: n of them among m others lie about m / n apart, a
  // gallop of 2 log(m / n) steps, longer than the samples' log(m)
  // compares when n * n < m.
  static bool follows_hints(const EntryRuns& runs, const SortedValues& others) {
    size_t entries = 0;
    for (int run = 0; run < runs.count; ++run) entries += runs.last[run] - runs.first[run];
    return !others.samples || entries * entries >= others.size;
  }

  // The varying part's formulas whose step with x lands in the range,
  // handed to out: from its table, or from a query over its splits.
  void find_varying(Operator op, Varying side, double x, Part varying, const SortedValues& others,
                    ValueRange range, SearchHints* hints, FormulaSink& out,
                    const PartWindow& window) const {
    if (tabled(varying)) {
      IndexRanges pre = preimage_among(others, op, side, x, range.lo, range.hi, hints);
      for (int k = 0; k < pre.count; ++k) {
        if (pre.first[k] < pre.last[k]) ++reached_;
        expand_entries(varying, pre.first[k], pre.last[k], out, window);
      }
    } else {
      Preimage pre = preimage(op, side, x, range.lo, range.hi);
      for (int k = 0; k < pre.count; ++k) find(varying, pre.ranges[k], out, window);
    }
  }

  // Values of the fixed part tried between looks at the window's end.
  static constexpr uint32_t kLookAgain = 256;

  const Parts& parts_;
  EntryExpansion<Parts> expansion_;
  // The formulas of one table entry at a time, for expand_entries.
  mutable std::vector<PartFormula> entry_formulas_;
  // Built as the query asks the same splits again and again.
  mutable SplitFilters filters_;
  // Lookups that found a table entry in their range, counted so that a
  // part found to have no value in a range is known (find).
  mutable uint64_t reached_ = 0;
  mutable EmptyRanges empty_;
};
