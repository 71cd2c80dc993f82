#include "core/exact_integer.h"

#include <cmath>

bool exact_integer(double value) {
  return std::fabs(value) < kExactIntegerBound && std::trunc(value) == value;
}

bool products_cannot_round(const std::vector<double>& par) {
  double bound = 1;
  for (double value : par) {
    bound *= std::fabs(value) + 1;
    if (!(bound <= kExactIntegerBound)) return false;
  }
  return true;
}

bool exact_integer_step(Operator op, double left, double right, double result) {
  if (!exact_integer(result)) return false;
  // Integers below 2^53 add, subtract and multiply exactly to an integer
  // below it; a quotient is exact when the product back leaves nothing.
  return op != kDiv || std::fma(result, right, -left) == 0;
}
