// The innermost loops of the search, written so that the compiler turns
// them into vector code; each is built for several instruction sets and the
// best one the processor offers is chosen when the program starts.
#pragma once

#include <cstdint>

#include "core/arith.h"
#include "core/bit_layouts.h"
#include "core/operator_row.h"
#include "core/plain_step.h"

/// out[i] = l op r[i] in plain IEEE arithmetic; true when no result is at
/// or above kFastBound in magnitude, so none needs the guarded function.
bool combine_run(Operator op, double l, const double* r, uint64_t len, double* out);

/// out[(i * 4 + op) * nr + j] = l[i] op r[j] for the four operators; true
/// as above.
bool combine_rows(const double* l, uint64_t nl, const double* r, uint64_t nr, double* out);

/// out[4i + op] = l[i] op r for the four operators; true as above.
bool combine_single_right(const double* l, uint64_t len, double r, double* out);

/// For the rows of l op (x op2 y) with op + and op2 + or -, or op and op2
/// ×, laid out as a table's rows of one left value and one op: sets to NaN
/// each value that (l op x) op2 y equals, below kFastBound in magnitude.
void fail_regrouped(Operator op, double l, const double* x, uint64_t nx, const double* y,
                    uint64_t ny, double* rows);

/// The first i from start on with |v[i]| at or above kFastBound, or len.
uint64_t next_to_guard(const double* v, uint64_t start, uint64_t len);

/// Bit op is set when the step equals answer for some i < len.
unsigned answer_ops(Varying side, double fixed, const double* varying, uint64_t len, double answer);

/// Bit i is set when the step under op equals answer; len is at most
/// kScanBlock (bit_layouts.h). A block without the answer is passed over at
/// vector speed; in one with it, the mask tells where.
uint64_t answer_mask(Varying side, Operator op, double fixed, const double* varying, uint64_t len,
                     double answer);
