// Guarded arithmetic: each operation refuses a result that comes near the
// edge of its type, returning a success flag instead of overflowing.
#pragma once

#include <cstdint>

#include "core/operator_row.h"

struct DoubleResult {
  double num;
  bool ok;
};

struct IntResult {
  int64_t num;
  bool ok;
};

DoubleResult add(double a, double b);
DoubleResult sub(double a, double b);
DoubleResult mul(double a, double b);
DoubleResult div(double a, double b);

IntResult add_int(int64_t a, int64_t b);
IntResult mul_int(int64_t a, int64_t b);
IntResult pow_int(int64_t a, int64_t b);
/// n! for n >= 0; 1 for any n <= 0.
IntResult kai(int64_t n);

/// Applies the guarded operation of an operator.
DoubleResult apply_operator(Operator op, double a, double b);
