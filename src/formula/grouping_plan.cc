/*
 * Bundles a tree with tables derived from it.
 */
#include "formula/grouping_plan.h"

#include <utility>

GroupingPlan grouping_plan(Tree tree) {
  GroupingPlan plan{std::move(tree), {}, {}};
  // Reads plan.tree because the parameter is already moved from.
  plan.layout = formula_layout(plan.tree);
  plan.lean = lean_plan(plan.tree);
  return plan;
}
