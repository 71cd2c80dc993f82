// Guarded arithmetic: each operation refuses a result that comes near the
// edge of its type, returning a success flag instead of overflowing.
#pragma once

#include <bit>
#include <cstdint>

#include "core/operator_row.h"

/// 2^1000: a plain IEEE result of finite operands below this magnitude is
/// exactly what the guarded operation gives (see arith.cc).
inline constexpr double kFastBound = std::bit_cast<double>(0x7E70000000000000ull);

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

/// Applies the guarded operation of an operator; the guard is worked out
/// only for a result at or above kFastBound.
DoubleResult apply_operator(Operator op, double a, double b);
