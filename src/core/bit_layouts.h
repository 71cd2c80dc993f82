// The limits the program's bit layouts rest on, each in one place, with
// the checks that keep the layouts within 64 bits. The search refuses more
// numbers than kMaxNumbers where it starts, so that the fixed arrays sized
// by it further in are always large enough.
#pragma once

#include <cstdint>

/// Most numbers an arrangement holds.
constexpr int kMaxNumbers = 16;

/// An operator row packs this many bits per gap, gap 0 most significant
/// (operator_row.h).
constexpr int kOperatorBits = 2;
static_assert(kOperatorBits * (kMaxNumbers - 1) <= 64, "an operator row fits in 64 bits");

/// A grouping's first evaluation-order row packs this many bits per entry,
/// the first entry most significant (grouping.h); an entry is at most
/// n - 2.
constexpr int kRowEntryBits = 4;
static_assert(kMaxNumbers - 2 < (1 << kRowEntryBits), "a row entry fits its bits");
static_assert(kRowEntryBits * (kMaxNumbers - 1) <= 64, "a row code fits in 64 bits");

/// The answer scan compares root values in blocks of this many and reports
/// a block's answers as one 64-bit mask.
constexpr uint64_t kScanBlock = 64;

/// A span table's derivation packs the count of numbers on its left side
/// (kSideCountBits), the operator, and the indices of the two sides' values
/// (kValueIndexBits each), so a table holds at most kMostTableValues values.
constexpr int kSideCountBits = 4;
constexpr int kValueIndexBits = 29;
constexpr uint64_t kMostTableValues = uint64_t{1} << kValueIndexBits;
static_assert(kMaxNumbers - 1 < (1 << kSideCountBits), "a side's count fits its bits");
static_assert(kSideCountBits + kOperatorBits + 2 * kValueIndexBits <= 64,
              "a derivation fits in 64 bits");

/// Whether a search of this many numbers stays within the layouts above
/// (a formula joins at least two).
constexpr bool within_layouts(int numbers) { return numbers >= 2 && numbers <= kMaxNumbers; }

/// An order of the numbers, as the search of every order holds it, packs
/// the rank of each number's value among the distinct ones in this many
/// bits, the first number most significant.
constexpr int kRankBits = 4;
static_assert(kMaxNumbers - 1 < (1 << kRankBits), "a rank fits its bits");
static_assert(kRankBits * kMaxNumbers <= 64, "an order fits in 64 bits");

/// A sub-multiset table's derivation packs its left part's sub-multiset
/// (kSubMultisetBits), the operator, and the two value indices
/// (kMultisetIndexBits each).
constexpr int kSubMultisetBits = kMaxNumbers;
constexpr int kMultisetIndexBits = 23;
constexpr uint64_t kMostMultisetTableValues = uint64_t{1} << kMultisetIndexBits;
static_assert(kSubMultisetBits + kOperatorBits + 2 * kMultisetIndexBits <= 64,
              "a sub-multiset derivation fits in 64 bits");
