// What judging the answers of a grouping needs, worked out once for the
// grouping: its tree, where its formulas may have parentheses (which
// their texts and keys are made from), and the places where they may not
// lean left.
#pragma once

#include "core/grouping.h"
#include "formula/formula.h"
#include "formula/written_alike.h"

struct GroupingPlan {
  Tree tree;
  FormulaLayout layout;
  LeanPlan lean;
};

GroupingPlan grouping_plan(Tree tree);
