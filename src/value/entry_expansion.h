// The formulas of a table entry, expanded from its derivations: the two
// parts of each derivation expanded in turn, then joined. A table of
// values alone has its entries' derivations found again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "core/arith.h"
#include "core/bit_layouts.h"
#include "core/exact_integer.h"
#include "core/operator_row.h"
#include "core/plain_step.h"
#include "core/row_codes.h"
#include "value/kept_formulas.h"
#include "value/part_formula.h"
#include "value/part_window.h"
#include "value/preimage_among.h"
#include "value/reaching_entries.h"
#include "value/value_table.h"

/// Expands the entries of the tables of Parts (query.h says what a Parts
/// type offers); keeps scratch and the formulas of small parts from call
/// to call, so one serves one thread.
template <typename Parts>
class EntryExpansion {
 public:
  using Part = typename Parts::Part;

  explicit EntryExpansion(const Parts& parts) : parts_(parts), scratch_(size_t{3} * kMaxNumbers) {}

  /// Appends the formulas of a table entry that the window lets through.
  /// The window's prefix is split between the parts as its codes are, so
  /// that an entry of every order expands only the orders asked for, not
  /// all of them first. Placed at `at`, those that surely repeat there are
  /// left out, and so are those of the parts, each placed by the
  /// derivation's operator, before they are joined.
  void expand(Part part, uint32_t entry, std::vector<PartFormula>* out, const PartWindow& window,
              std::optional<Placement> at, size_t depth = 0) const {
    int count = parts_.count(part);
    // Half the parts an expansion reaches are single numbers: their one
    // formula needs no look at their derivation.
    if (count == 1) {
      PartFormula leaf = parts_.leaf(part, parts_.table(part).values[entry]);
      if (window.admits(leaf, 1)) out->push_back(leaf);
      return;
    }
    if (count <= KeptFormulas::kKeptCount && window.codes.whole()) {
      KeptFormulas::Slot* slot = kept_.slot(parts_.table(part), entry, at);
      if (slot && slot->kept()) {
        append_within(kept_.formulas(*slot), window.prefix, count, out);
        return;
      }
      if (slot && kept_.has_room()) {
        std::vector<PartFormula>& built = scratch_[3 * depth + 2];
        built.clear();
        expand_derivations(part, entry, &built, {}, at, depth);
        kept_.keep(slot, built);
        append_within(built, window.prefix, count, out);
        return;
      }
    }
    expand_derivations(part, entry, out, window, at, depth);
  }

 private:
  static void append_within(std::span<const PartFormula> formulas, OrderPrefix prefix, int count,
                            std::vector<PartFormula>* out) {
    if (prefix.length == 0) {
      out->insert(out->end(), formulas.begin(), formulas.end());
      return;
    }
    for (PartFormula formula : formulas) {
      if (prefix.begins(formula.order, count)) out->push_back(formula);
    }
  }

  // expand, from the entry's derivations: the two parts of each are
  // expanded into scratch kept per depth of the expansion, then joined.
  void expand_derivations(Part part, uint32_t entry, std::vector<PartFormula>* out,
                          const PartWindow& window, std::optional<Placement> at,
                          size_t depth) const {
    double value = parts_.table(part).values[entry];
    int count = parts_.count(part);
    for_each_derivation(part, entry, [=, this](Derivation derivation) {
      auto [l, r] = parts_.split(part, derivation.left_part);
      int right_count = parts_.count(r);
      PartSplit<PartWindow> sides = window.split(parts_.count(l), right_count);
      if (sides.left.empty() || sides.right.empty()) return;
      std::vector<PartFormula>& lefts = scratch_[3 * depth];
      std::vector<PartFormula>& rights = scratch_[3 * depth + 1];
      lefts.clear();
      expand(l, derivation.left, &lefts, sides.left, placed(at, derivation.op, false), depth + 1);
      if (lefts.empty()) return;
      rights.clear();
      expand(r, derivation.right, &rights, sides.right, placed(at, derivation.op, true), depth + 1);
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
          if (!window.codes.contains(joined.row_code)) continue;
          if (at && repeats_as_placed(joined, count, *at)) continue;
          out->push_back(joined);
        }
      }
    });
  }

  // A table of values alone has its entry's derivations found again: the
  // pairs of its parts' values that give the entry's value, each checked
  // with the guarded step as the step above checks what it joins.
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
                if (!guarded_gives(op, lv[li], rv[ri], value)) continue;
                visit(Derivation{left_part, op, li, ri});
              }
            }
          }
        }
      }
    });
  }

  // Whether the guarded step gives the value: false where the guard
  // refuses the pair; a value the plain step gave and the guarded one
  // misses is an internal error.
  static bool guarded_gives(Operator op, double l, double r, double value) {
    DoubleResult result = apply_operator(op, l, r);
    if (!result.ok) return false;
    if (result.num != value) {
      throw std::logic_error("a preimage let a value through that misses its range");
    }
    return true;
  }

  const Parts& parts_;
  // Scratch kept for the whole query, so that it grows once: three lists
  // per depth of an expansion (its two parts', and one to keep), which
  // never reaches the count of numbers.
  mutable std::vector<std::vector<PartFormula>> scratch_;
  mutable KeptFormulas kept_;
};
