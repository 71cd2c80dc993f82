// The sinks below the root of a value query: the step above a split joins
// each formula the varying part hands it with the fixed part's value, as
// it comes, so that nothing is held on the way.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/arith.h"
#include "core/exact_integer.h"
#include "core/operator_row.h"
#include "core/plain_step.h"
#include "core/row_codes.h"
#include "value/entry_expansion.h"
#include "value/formula_sink.h"
#include "value/part_formula.h"
#include "value/part_window.h"
#include "value/value_range.h"

/// A window split between the two parts of a split, as seen from the
/// fixed part: its window, the varying part's, and the codes the joined
/// formula must have.
struct SideWindows {
  PartWindow fixed;
  PartWindow varying;
  CodeRange joined;
};

/// The formulas of the fixed part's value x joined with those the other
/// part hands it, as they come: each pair is checked once more with the
/// guarded operation, which the preimage leaves out.
template <typename Parts>
class Joiner final : public FormulaSink {
 public:
  using Part = typename Parts::Part;

  Joiner(const Parts& parts, const EntryExpansion<Parts>& expansion, Part fixed, int varying_count,
         Varying side, Operator op, ValueRange range, FormulaSink& out, const SideWindows& sides)
      : expansion_(expansion),
        fixed_(fixed),
        fixed_count_(parts.count(fixed)),
        varying_count_(varying_count),
        right_(side == Varying::kRight),
        op_(op),
        range_(range),
        out_(out),
        sides_(sides),
        out_at_(out.placement()) {}

  /// The fixed part's value to join next; its formulas are expanded when
  /// first needed.
  void start(uint32_t entry, double x) {
    entry_ = entry;
    x_ = x;
    expanded_ = false;
  }
  /// The fixed formulas of the entry within the window, expanded now.
  const std::vector<PartFormula>& fixed_formulas() {
    if (!expanded_) {
      fixed_formulas_.clear();
      expansion_.expand(fixed_, entry_, &fixed_formulas_, sides_.fixed,
                        placed(out_at_, op_, !right_));
      expanded_ = true;
    }
    return fixed_formulas_;
  }

  /// Whether the entry has no formula that its window lets through: told
  /// only where they bound its codes.
  bool passed_over() { return !sides_.fixed.codes.whole() && fixed_formulas().empty(); }

  /// The varying part's part of the codes the sink above still takes.
  CodeRange codes() const override {
    int left_count = right_ ? fixed_count_ : varying_count_;
    SideCodes sides =
        split_codes(out_.codes(), left_count, fixed_count_ + varying_count_ - left_count);
    return right_ ? sides.right : sides.left;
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
      if (!sides_.joined.contains(joined.row_code)) continue;
      if (out_at_ && repeats_as_placed(joined, count, *out_at_)) continue;
      out_.put(joined, r.num);
    }
  }

 private:
  const EntryExpansion<Parts>& expansion_;
  Part fixed_;
  int fixed_count_;
  int varying_count_;
  bool right_;
  Operator op_;
  ValueRange range_;
  FormulaSink& out_;
  const SideWindows& sides_;
  std::optional<Placement> out_at_;
  uint32_t entry_ = 0;
  double x_ = 0;
  bool expanded_ = false;
  std::vector<PartFormula> fixed_formulas_;
};

/// The varying part's formulas handed to a split and to its mirror image
/// at once.
template <typename Sink>
class BothWays final : public FormulaSink {
 public:
  BothWays(Sink& one, Sink& other) : one_(one), other_(other) {}
  void put(PartFormula y, double value) override {
    one_.put(y, value);
    other_.put(y, value);
  }
  CodeRange codes() const override { return hull(one_.codes(), other_.codes()); }
  // Only + and × are searched both ways, and either side of them is
  // placed alike.
  std::optional<Placement> placement() const override { return one_.placement(); }

 private:
  Sink& one_;
  Sink& other_;
};

/// The joiners of one split's fixed part: for the split, and, where it is
/// searched as one with its mirror image, for that too. Their windows narrow
/// as the window's end comes lower.
template <typename Parts>
class SplitJoiners {
 public:
  using Part = typename Parts::Part;

  SplitJoiners(const Parts& parts, const EntryExpansion<Parts>& expansion, Part fixed, Part varying,
               Varying side, Operator op, ValueRange range, FormulaSink& sink,
               const SideWindows& sides, const SideWindows* mirror_sides)
      : fixed_count_(parts.count(fixed)),
        varying_count_(parts.count(varying)),
        side_(side),
        sides_(sides),
        mirrored_(mirror_sides ? *mirror_sides : SideWindows{}),
        joiner_(parts, expansion, fixed, varying_count_, side, op, range, sink, sides_),
        mirror_(mirror_joiner(mirror_sides != nullptr, parts, expansion, fixed, op, range, sink)),
        both_(mirror_ ? std::optional<BothWays<Joiner<Parts>>>(std::in_place, joiner_, *mirror_)
                      : std::nullopt) {}
  SplitJoiners(const SplitJoiners&) = delete;
  SplitJoiners& operator=(const SplitJoiners&) = delete;

  /// Where the varying part's formulas go.
  FormulaSink& out() { return both_ ? static_cast<FormulaSink&>(*both_) : joiner_; }

  /// The varying part's window, for the split and its mirror image at once.
  PartWindow varying_window() const {
    PartWindow window = sides_.varying;
    if (mirror_) window.codes = hull(sides_.varying.codes, mirrored_.varying.codes);
    return window;
  }

  /// The windows narrowed to the codes the sink still takes; false when no
  /// formula of the split can fall in them.
  bool narrow(CodeRange joined) {
    bool any = narrow(&sides_, side_, joined);
    if (mirror_) any = narrow(&mirrored_, mirror_side(), joined) || any;
    return any;
  }

  void start(uint32_t entry, double x) {
    joiner_.start(entry, x);
    if (mirror_) mirror_->start(entry, x);
  }

  /// Whether the fixed part's value has no formula the windows let through.
  bool passed_over() { return joiner_.passed_over() && (!mirror_ || mirror_->passed_over()); }

 private:
  Varying mirror_side() const {
    return side_ == Varying::kRight ? Varying::kLeft : Varying::kRight;
  }

  // Made in place, where wanted: an optional filled later is one the
  // compiler cannot tell was empty before.
  std::optional<Joiner<Parts>> mirror_joiner(bool wanted, const Parts& parts,
                                             const EntryExpansion<Parts>& expansion, Part fixed,
                                             Operator op, ValueRange range, FormulaSink& sink) {
    if (!wanted) return std::nullopt;
    return std::optional<Joiner<Parts>>(std::in_place, parts, expansion, fixed, varying_count_,
                                        mirror_side(), op, range, sink, mirrored_);
  }

  bool narrow(SideWindows* sides, Varying side, CodeRange joined) const {
    int left_count = side == Varying::kRight ? fixed_count_ : varying_count_;
    SideCodes now = split_codes(joined, left_count, fixed_count_ + varying_count_ - left_count);
    sides->joined = joined;
    if (now.empty()) {
      sides->fixed.codes = sides->varying.codes = CodeRange{1, 0};
      return false;
    }
    sides->fixed.codes = side == Varying::kRight ? now.left : now.right;
    sides->varying.codes = side == Varying::kRight ? now.right : now.left;
    return true;
  }

  int fixed_count_;
  int varying_count_;
  Varying side_;
  SideWindows sides_;
  SideWindows mirrored_;
  Joiner<Parts> joiner_;
  std::optional<Joiner<Parts>> mirror_;
  std::optional<BothWays<Joiner<Parts>>> both_;
};
