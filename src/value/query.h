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
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "core/arith.h"
#include "core/bit_layouts.h"
#include "core/exact_integer.h"
#include "core/operator_row.h"
#include "core/plain_step.h"
#include "core/row_codes.h"
#include "value/part_formula.h"
#include "value/part_window.h"
#include "value/preimage.h"
#include "value/split_filter.h"
#include "value/value_table.h"

/// A piece of the root query's work: a split, an operator, and a run of
/// the values of the part that is tried value by value.
struct RootPiece {
  uint32_t left_part;
  Operator op;
  uint32_t first;
  uint32_t last;
};

/// Where a query puts the formulas it finds, with their values. Below the
/// root, the step above joins each as it comes, so that nothing is held on
/// the way; the root's sink keeps only what the lines need.
class FormulaSink {
 public:
  virtual void put(PartFormula formula, double value) = 0;
  /// The row codes the sink still takes: a window's end may come lower
  /// while its query runs, and the query looks again now and then.
  virtual CodeRange codes() const { return {}; }
  /// Where the sink places the formulas it takes, when it takes none that
  /// surely repeat an earlier line there. The query then leaves those out
  /// as it builds formulas: those that regroup alike (regroups_alike), and,
  /// where the numbers' products stay exact, those repeats_as_placed tells,
  /// working out `exact`, which only that reads.
  virtual std::optional<Placement> placement() const { return std::nullopt; }

 protected:
  ~FormulaSink() = default;
};

template <typename Parts>
class Query {
 public:
  using Part = typename Parts::Part;

  /// The query's split filters come from the store, which the threads of
  /// a root query share.
  Query(const Parts& parts, SplitFilterStore* filters)
      : parts_(parts), scratch_(size_t{3} * kMaxNumbers), filters_(filters) {}

  // The formulas of the part whose guarded value lies in [lo, hi] and
  // that the window lets through.
  void find(Part part, ValueRange range, FormulaSink& sink, const PartWindow& window = {}) const {
    if (tabled(part)) {
      find_in_table(part, range, sink, window);
      return;
    }
    parts_.for_each_split(part, [&](uint32_t left_part, Part left, Part right) {
      if (!parts_.may_begin(left, window.prefix)) return;
      if (!may_reach(left, right, range)) return;
      SplitShares shares = shares_of(left, right, window);
      bool straight = passes(shares.straight);
      bool mirrored = Parts::kMirrored && passes(shares.mirrored);
      for (int code = kAdd; code <= kDiv; ++code) {
        Operator op = static_cast<Operator>(code);
        if (searched_as_mirror(left, right, op, window.prefix)) continue;
        if (!straight && !(mirrored && mirrors(left, right, op, window.prefix))) continue;
        find_split(shares, {left_part, op, 0, UINT32_MAX}, range, sink);
      }
    });
  }

  // The work of a query over a part larger than the tables, its orders
  // beginning with the prefix, cut in pieces of about pieces_per_split
  // values of the part tried value by value, for each split and operator.
  std::vector<RootPiece> pieces(Part part, uint32_t pieces_per_split, OrderPrefix prefix) const {
    std::vector<RootPiece> pieces;
    parts_.for_each_split(part, [&](uint32_t left_part, Part l, Part r) {
      if (!parts_.may_begin(l, prefix)) return;
      uint32_t values = static_cast<uint32_t>(size(fixes_left(l, r) ? l : r));
      uint32_t step = std::max<uint32_t>(1, (values + pieces_per_split - 1) / pieces_per_split);
      for (int code = kAdd; code <= kDiv; ++code) {
        if (searched_as_mirror(l, r, static_cast<Operator>(code), prefix)) continue;
        for (uint32_t first = 0; first < values; first += step) {
          pieces.push_back(
              {left_part, static_cast<Operator>(code), first, std::min(values, first + step)});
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
    find_split(shares_of(l, r, window), piece, range, sink);
  }

 private:
  // A window shared between the two parts of a split: as seen from
  // find_pairs, the fixed part's share, the varying part's, and the codes
  // the joined formula must have.
  struct WindowShares {
    PartWindow fixed;
    PartWindow varying;
    CodeRange joined;
  };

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

  // A split with the window's shares of it, as it stands and as its
  // mirror image (its left part is r): worked out once for the split's
  // four operators.
  struct SplitShares {
    Part l;
    Part r;
    PartSplit<PartWindow> straight;
    PartSplit<PartWindow> mirrored;
    CodeRange codes;
    OrderPrefix prefix;
  };
  SplitShares shares_of(Part l, Part r, const PartWindow& window) const {
    int left_count = parts_.count(l);
    int right_count = parts_.count(r);
    return {l,
            r,
            window.split(left_count, right_count),
            window.split(right_count, left_count),
            window.codes,
            window.prefix};
  }
  static bool passes(const PartSplit<PartWindow>& shares) {
    return !shares.left.empty() && !shares.right.empty();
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
    expand_entries(part, first - values.begin(), last - values.begin(), sink, window);
  }

  void expand_entries(Part part, size_t first, size_t last, FormulaSink& sink,
                      const PartWindow& window) const {
    const std::vector<double>& values = parts_.table(part).values;
    int count = parts_.count(part);
    std::optional<Placement> at = sink.placement();
    // Kept from call to call; taken, not shared, should a sink ever call
    // back in.
    std::vector<PartFormula> formulas = std::move(entry_formulas_);
    for (size_t entry = first; entry < last; ++entry) {
      formulas.clear();
      expand(part, static_cast<uint32_t>(entry), &formulas, window.codes, at);
      for (PartFormula formula : formulas) {
        if (window.prefix.begins(formula.order, count)) sink.put(formula, values[entry]);
      }
    }
    entry_formulas_ = std::move(formulas);
  }

  // Appends the formulas of a table entry whose codes are in the range,
  // from its derivations: the two parts of each derivation are expanded
  // into scratch kept per depth of the expansion, then joined. Placed at
  // `at`, those that surely repeat there are left out, and so are those of
  // the parts, each placed by the derivation's operator, before they are
  // joined.
  void expand(Part part, uint32_t entry, std::vector<PartFormula>* out, CodeRange codes,
              std::optional<Placement> at, size_t depth = 0) const {
    int count = parts_.count(part);
    // Half the parts an expansion reaches are single numbers: their one
    // formula needs no look at their derivation.
    if (count == 1) {
      if (codes.contains(0)) out->push_back(parts_.leaf(part, parts_.table(part).values[entry]));
      return;
    }
    if (count <= kKeptCount && codes.whole()) {
      KeptEntry* kept = kept_entry(part, entry, at);
      if (kept && kept->count != kNotKept) {
        auto first = kept_formulas_.begin() + kept->first;
        out->insert(out->end(), first, first + kept->count);
        return;
      }
      if (kept && kept_bytes_ < kKeptBytes) {
        const std::vector<PartFormula>& built = keep(part, entry, at, depth, kept);
        out->insert(out->end(), built.begin(), built.end());
        return;
      }
    }
    expand_derivations(part, entry, out, codes, at, depth);
  }

  // The formulas of the entries of small parts, for each kind of
  // placement, are kept as they are first expanded: the expansions of
  // larger parts reach the same few small parts again and again. Within
  // bounds, since the sub-multisets of five numbers hold every order's
  // formulas.
  static constexpr int kKeptCount = 5;
  static constexpr size_t kKeptEntries = size_t{1} << 16;
  static constexpr size_t kKeptBytes = size_t{16} << 20;
  static constexpr uint32_t kNotKept = UINT32_MAX;
  struct KeptEntry {
    uint32_t first = 0;  // in kept_formulas_
    uint32_t count = kNotKept;
  };

  // Where the entry's formulas are kept, or would be; nullptr where its
  // part's are not kept at all.
  KeptEntry* kept_entry(Part part, uint32_t entry, std::optional<Placement> at) const {
    const ValueTable& table = parts_.table(part);
    size_t entries = table.values.size();
    if (entries > kKeptEntries) return nullptr;
    uintptr_t kind = !at ? 0 : (as_divisor(*at) ? 1 : 2) + (at->products_stay_exact ? 2 : 0);
    // Tables are aligned to eight or wider, which leaves the low bits free.
    static_assert(alignof(ValueTable) >= 8);
    auto [it, fresh] = kept_.try_emplace(reinterpret_cast<uintptr_t>(&table) | kind);
    std::vector<KeptEntry>& kept = it->second;
    if (fresh && kept_bytes_ + entries * sizeof(KeptEntry) <= kKeptBytes) {
      kept.resize(entries);
      kept_bytes_ += entries * sizeof(KeptEntry);
    }
    return kept.empty() ? nullptr : &kept[entry];
  }

  // The entry's formulas, expanded, and kept while they fit.
  const std::vector<PartFormula>& keep(Part part, uint32_t entry, std::optional<Placement> at,
                                       size_t depth, KeptEntry* kept) const {
    std::vector<PartFormula>& built = scratch_[3 * depth + 2];
    built.clear();
    expand_derivations(part, entry, &built, {}, at, depth);
    size_t bytes = built.size() * sizeof(PartFormula);
    if (kept_bytes_ + bytes > kKeptBytes) {
      kept_bytes_ = kKeptBytes;  // nothing more is kept
      return built;
    }
    kept_bytes_ += bytes;
    kept->first = static_cast<uint32_t>(kept_formulas_.size());
    kept->count = static_cast<uint32_t>(built.size());
    kept_formulas_.insert(kept_formulas_.end(), built.begin(), built.end());
    return built;
  }

  // expand, from the entry's derivations.
  void expand_derivations(Part part, uint32_t entry, std::vector<PartFormula>* out, CodeRange codes,
                          std::optional<Placement> at, size_t depth) const {
    double value = parts_.table(part).values[entry];
    int count = parts_.count(part);
    for_each_derivation(part, entry, [=, this](Derivation derivation) {
      auto [l, r] = parts_.split(part, derivation.left_part);
      int right_count = parts_.count(r);
      CodeShares shares = split_codes(codes, parts_.count(l), right_count);
      if (shares.empty()) return;
      std::vector<PartFormula>& lefts = scratch_[3 * depth];
      std::vector<PartFormula>& rights = scratch_[3 * depth + 1];
      lefts.clear();
      expand(l, derivation.left, &lefts, shares.left, placed(at, derivation.op, false), depth + 1);
      if (lefts.empty()) return;
      rights.clear();
      expand(r, derivation.right, &rights, shares.right, placed(at, derivation.op, true),
             depth + 1);
      double left_value = parts_.table(l).values[derivation.left];
      double right_value = parts_.table(r).values[derivation.right];
      if (at) {
        std::erase_if(rights, [&](const PartFormula& b) {
          return regroups_alike(left_value, derivation.op, b, value, *at);
        });
      }
      bool exact = at && at->products_stay_exact &&
                   exact_integer_step(derivation.op, left_value, right_value, value);
      for (PartFormula a : lefts) {
        for (PartFormula b : rights) {
          PartFormula joined =
              join_formulas(a, left_value, derivation.op, b, right_value, right_count, exact);
          if (!codes.contains(joined.row_code)) continue;
          if (at && repeats_as_placed(joined, count, *at)) continue;
          out->push_back(joined);
        }
      }
    });
  }

  // An operand of op, where its formula is placed at all.
  static std::optional<Placement> placed(std::optional<Placement> at, Operator op, bool right) {
    if (!at) return std::nullopt;
    return Placement{op, right, at->products_stay_exact};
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
      SortedValues fixed = parts_.table(left_fixed ? l : r).sorted();
      for (int code = kAdd; code <= kDiv; ++code) {
        Operator op = static_cast<Operator>(code);
        Varying side = left_fixed ? Varying::kRight : Varying::kLeft;
        SearchHints hints;
        EntryRuns runs = reaching_entries(fixed, others, op, side, value, value);
        for (int run = 0; run < runs.count; ++run) {
          for (size_t x = runs.first[run]; x < runs.last[run]; ++x) {
            IndexRanges pre =
                preimage_among(others, op, side, fixed.values[x], value, value, &hints);
            for (int k = 0; k < pre.count; ++k) {
              for (size_t y = pre.first[k]; y < pre.last[k]; ++y) {
                uint32_t li = static_cast<uint32_t>(left_fixed ? x : y);
                uint32_t ri = static_cast<uint32_t>(left_fixed ? y : x);
                if (!apply_operator(op, lv[li], rv[ri]).ok) continue;
                visit(Derivation{left_part, op, li, ri});
              }
            }
          }
        }
      }
    });
  }

  // The formulas of the fixed part's value x joined with those the other
  // part hands it, as they come: each pair is checked once more with the
  // guarded operation, which the preimage leaves out.
  class Joiner final : public FormulaSink {
   public:
    Joiner(const Query& query, Part fixed, int varying_count, Varying side, Operator op,
           ValueRange range, FormulaSink& out, const WindowShares& shares)
        : query_(query),
          fixed_(fixed),
          fixed_count_(query.parts_.count(fixed)),
          varying_count_(varying_count),
          right_(side == Varying::kRight),
          op_(op),
          range_(range),
          out_(out),
          shares_(shares),
          out_at_(out.placement()) {}

    // The fixed part's value to join next; its formulas are expanded when
    // first needed.
    void start(uint32_t entry, double x) {
      entry_ = entry;
      x_ = x;
      expanded_ = false;
    }
    // The fixed formulas of the entry within the window, expanded now.
    const std::vector<PartFormula>& fixed_formulas() {
      if (!expanded_) {
        fixed_formulas_.clear();
        query_.expand(fixed_, entry_, &fixed_formulas_, shares_.fixed.codes,
                      placed(out_at_, op_, !right_));
        std::erase_if(fixed_formulas_, [this](const PartFormula& f) {
          return !shares_.fixed.admits(f, fixed_count_);
        });
        expanded_ = true;
      }
      return fixed_formulas_;
    }

    // The varying part's share of what the sink above still takes.
    CodeRange codes() const override {
      int left_count = right_ ? fixed_count_ : varying_count_;
      CodeShares shares =
          split_codes(out_.codes(), left_count, fixed_count_ + varying_count_ - left_count);
      return right_ ? shares.right : shares.left;
    }

    std::optional<Placement> placement() const override { return placed(out_at_, op_, right_); }

    void put(PartFormula y, double value) override {
      DoubleResult r = right_ ? apply_operator(op_, x_, value) : apply_operator(op_, value, x_);
      if (!r.ok) return;
      if (!(r.num >= range_.lo && r.num <= range_.hi)) {
        throw std::logic_error("a preimage let a value through that misses its range");
      }
      if (out_at_ && right_ && regroups_alike(x_, op_, y, r.num, *out_at_)) return;
      bool exact = out_at_ && out_at_->products_stay_exact &&
                   (right_ ? exact_integer_step(op_, x_, value, r.num)
                           : exact_integer_step(op_, value, x_, r.num));
      int count = fixed_count_ + varying_count_;
      for (PartFormula f : fixed_formulas()) {
        if (out_at_ && !right_ && regroups_alike(value, op_, f, r.num, *out_at_)) continue;
        PartFormula joined = right_ ? join_formulas(f, x_, op_, y, value, varying_count_, exact)
                                    : join_formulas(y, value, op_, f, x_, fixed_count_, exact);
        if (!shares_.joined.contains(joined.row_code)) continue;
        if (out_at_ && repeats_as_placed(joined, count, *out_at_)) continue;
        out_.put(joined, r.num);
      }
    }

   private:
    const Query& query_;
    Part fixed_;
    int fixed_count_;
    int varying_count_;
    bool right_;
    Operator op_;
    ValueRange range_;
    FormulaSink& out_;
    const WindowShares& shares_;
    std::optional<Placement> out_at_;
    uint32_t entry_ = 0;
    double x_ = 0;
    bool expanded_ = false;
    std::vector<PartFormula> fixed_formulas_;
  };

  // The varying part's formulas handed to a split and to its mirror image
  // at once.
  class BothWays final : public FormulaSink {
   public:
    BothWays(Joiner& one, Joiner& other) : one_(one), other_(other) {}
    void put(PartFormula y, double value) override {
      one_.put(y, value);
      other_.put(y, value);
    }
    CodeRange codes() const override { return hull(one_.codes(), other_.codes()); }
    // Only + and × are searched both ways, and either side of them is
    // placed alike.
    std::optional<Placement> placement() const override { return one_.placement(); }

   private:
    Joiner& one_;
    Joiner& other_;
  };

  static CodeRange hull(CodeRange a, CodeRange b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.lo, b.lo), std::max(a.hi, b.hi)};
  }

  // The shares of a split narrowed to the codes the sink still takes;
  // false when no formula of the split can fall in them.
  static bool narrow(WindowShares* shares, Varying side, CodeRange joined, int fixed_count,
                     int varying_count) {
    int left_count = side == Varying::kRight ? fixed_count : varying_count;
    CodeShares now = split_codes(joined, left_count, fixed_count + varying_count - left_count);
    shares->joined = joined;
    if (now.empty()) {
      shares->fixed.codes = shares->varying.codes = CodeRange{1, 0};
      return false;
    }
    shares->fixed.codes = side == Varying::kRight ? now.left : now.right;
    shares->varying.codes = side == Varying::kRight ? now.right : now.left;
    return true;
  }

  // Whether a value of the fixed part has no formula that the shares let
  // through: told only where they bound its codes.
  static bool passed_over(Joiner& joiner, const WindowShares& shares) {
    return !shares.fixed.codes.whole() && joiner.fixed_formulas().empty();
  }

  // The formulas of one piece of a split's work in [lo, hi]. Most pieces
  // of small parts reach no entry: those end here, before the joiners.
  void find_split(const SplitShares& split, RootPiece piece, ValueRange range,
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
      WindowShares mirrored{mirror_right, mirror_left, split.codes};
      find_pairs(piece.op, runs, fixed, side, varying, range, sink, {left, right, split.codes},
                 mirror ? &mirrored : nullptr);
    } else {
      WindowShares mirrored{mirror_left, mirror_right, split.codes};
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
  // joined with x's formulas; with mirror_shares, also the other way
  // round, as the split's mirror image.
  void find_pairs(Operator op, const EntryRuns& runs, Part fixed, Varying side, Part varying,
                  ValueRange range, FormulaSink& sink, WindowShares shares,
                  const WindowShares* mirror_shares = nullptr) const {
    const std::vector<double>& values = parts_.table(fixed).values;
    bool varying_tabled = tabled(varying);
    SortedValues others{};
    if (varying_tabled) others = parts_.table(varying).sorted();
    int fixed_count = parts_.count(fixed);
    int varying_count = parts_.count(varying);
    Joiner joiner(*this, fixed, varying_count, side, op, range, sink, shares);
    Varying mirror_side = side == Varying::kRight ? Varying::kLeft : Varying::kRight;
    WindowShares mirrored = mirror_shares ? *mirror_shares : WindowShares{};
    std::optional<Joiner> mirror;
    if (mirror_shares)
      mirror.emplace(*this, fixed, varying_count, mirror_side, op, range, sink, mirrored);
    std::optional<BothWays> both;
    if (mirror) both.emplace(joiner, *mirror);
    FormulaSink& out = both ? static_cast<FormulaSink&>(*both) : joiner;
    // The varying part's share, for the split and its mirror image at once.
    auto varying_share = [&] {
      PartWindow window = shares.varying;
      if (mirror) window.codes = hull(shares.varying.codes, mirrored.varying.codes);
      return window;
    };
    PartWindow varying_window = varying_share();
    // A search starts where the last one ended, unless the varying table
    // is sampled and the fixed values tried are so few that their
    // preimages lie far apart: n of them among m others lie about m / n
    // apart, a gallop of 2 log(m / n) steps, longer than the samples'
    // log(m) compares when n * n < m.
    size_t entries = 0;
    for (int run = 0; run < runs.count; ++run) entries += runs.last[run] - runs.first[run];
    bool follow_hints = !others.samples || entries * entries >= others.size;
    SearchHints hints;
    uint32_t tried = 0;
    for (int run = 0; run < runs.count; ++run) {
      uint32_t last = static_cast<uint32_t>(runs.last[run]);
      for (uint32_t entry = static_cast<uint32_t>(runs.first[run]); entry < last; ++entry) {
        if (++tried % kLookAgain == 0) {
          // The window's end may have come lower since.
          CodeRange joined = sink.codes();
          bool any = narrow(&shares, side, joined, fixed_count, varying_count);
          if (mirror)
            any = narrow(&mirrored, mirror_side, joined, fixed_count, varying_count) || any;
          if (!any) return;
          varying_window = varying_share();
        }
        // Where the window bounds the fixed part's codes, most of its values
        // have no formula in it: those are passed over before their search.
        double x = values[entry];
        joiner.start(entry, x);
        if (mirror) mirror->start(entry, x);
        if (passed_over(joiner, shares) && (!mirror || passed_over(*mirror, mirrored))) continue;
        if (varying_tabled) {
          if (!follow_hints) hints = SearchHints{};
          IndexRanges pre = preimage_among(others, op, side, x, range.lo, range.hi, &hints);
          for (int k = 0; k < pre.count; ++k) {
            expand_entries(varying, pre.first[k], pre.last[k], out, varying_window);
          }
        } else {
          Preimage pre = preimage(op, side, x, range.lo, range.hi);
          for (int k = 0; k < pre.count; ++k) find(varying, pre.ranges[k], out, varying_window);
        }
      }
    }
  }

  // Values of the fixed part tried between looks at the window's end.
  static constexpr uint32_t kLookAgain = 256;

  const Parts& parts_;
  // Scratch kept for the whole query, so that it grows once: three lists
  // per depth of an expansion (its two parts', and one to keep), which
  // never reaches the count of numbers.
  mutable std::vector<std::vector<PartFormula>> scratch_;
  // The formulas of one table entry at a time, for expand_entries.
  mutable std::vector<PartFormula> entry_formulas_;
  // By table and kind of placement, where each entry's formulas are kept.
  mutable std::unordered_map<uintptr_t, std::vector<KeptEntry>> kept_;
  mutable std::vector<PartFormula> kept_formulas_;
  mutable size_t kept_bytes_ = 0;
  // Built as the query asks the same splits again and again.
  mutable SplitFilters filters_;
};
