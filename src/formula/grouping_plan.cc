#include "formula/grouping_plan.h"

#include <utility>

GroupingPlan grouping_plan(Tree tree) {
  GroupingPlan plan{std::move(tree), {}, {}};
  plan.keys = key_plan(plan.tree);
  plan.lean = lean_plan(plan.tree);
  return plan;
}
