// What a value query hands its formulas to: a sink, which says which row
// codes it still takes and where it places them; and the pieces the root
// query's work is cut into.
#pragma once

#include <cstdint>
#include <optional>

#include "core/operator_row.h"
#include "core/row_codes.h"
#include "value/part_formula.h"

/// A piece of the root query's work: a split, an operator, and a run of
/// the values of the part that is tried value by value.
struct RootPiece {
  uint32_t left_part;
  Operator op;
  uint32_t first;
  uint32_t last;
  /// A rough figure of its work, for the progress: its values tried, each
  /// one search, or as many as a query over the other part makes.
  double cost = 1;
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

/// The placement of the root's formulas: where nothing encloses them.
inline Placement root_placement(bool products_stay_exact) {
  return Placement{kAdd, false, products_stay_exact};
}
