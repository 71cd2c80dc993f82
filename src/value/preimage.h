// Preimages of a value interval under one step with a fixed operand: the
// doubles y for which x op y (or y op x) lands in [lo, hi], found exactly
// over all finite doubles. Among a table's values: preimage_among.h.
#pragma once

#include "core/operator_row.h"
#include "core/plain_step.h"
#include "value/value_range.h"

/// At most two ranges: a divisor's negative and positive sides.
struct Preimage {
  ValueRange ranges[2];
  int count = 0;
};

/// The finite doubles y, nonzero for a divisor, for which the plain IEEE
/// step lands in [lo, hi]: x op y when side is Varying::kRight, y op x
/// when it is Varying::kLeft. The guards are not applied here.
Preimage preimage(Operator op, Varying side, double x, double lo, double hi);
