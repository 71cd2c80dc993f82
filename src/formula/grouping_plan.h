// What judging the answers of a grouping needs, worked out once for the
// grouping: its tree, how its formulas' keys are made, and the places
// where its formulas may not lean left.
#pragma once

#include "formula/formula_key.h"
#include "core/grouping.h"
#include "formula/written_alike.h"

struct GroupingPlan {
  Tree tree;
  KeyPlan keys;
  LeanPlan lean;
};

GroupingPlan grouping_plan(Tree tree);
