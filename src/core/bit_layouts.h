// The limits the program's bit layouts rest on, each in one place, with
// the checks that keep the layouts within 64 bits. The search refuses more
// numbers than kMaxNumbers where it starts, so that the fixed arrays sized
// by it further in are always large enough.
#pragma once

#include <cstdint>

/// Most numbers an arrangement holds.
constexpr int kMaxNumbers = 16;

/// An operator row packs this many bits per gap, gap 0 most significant
/// (operator_row.h), kOperatorRowBits for a whole arrangement. Below 64
/// bits, so that no row has every bit set (formula_key.cc).
constexpr int kOperatorBits = 2;
constexpr int kOperatorRowBits = kOperatorBits * (kMaxNumbers - 1);
constexpr uint64_t kOperatorMask = (uint64_t{1} << kOperatorBits) - 1;
static_assert(kOperatorRowBits < 64, "an operator row fits in 64 bits, one bit to spare");

/// A grouping's first evaluation-order row packs this many bits per entry,
/// the first entry most significant (grouping.h); an entry is at most
/// n - 2.
constexpr int kRowEntryBits = 4;
static_assert(kMaxNumbers - 2 < (1 << kRowEntryBits), "a row entry fits its bits");
static_assert(kRowEntryBits * (kMaxNumbers - 1) <= 64, "a row code fits in 64 bits");

/// The answer scan compares root values in blocks of this many and reports
/// a block's answers as one 64-bit mask, a bit a value.
constexpr uint64_t kScanBlock = 64;
static_assert(kScanBlock <= 64, "a scan block's mask fits in 64 bits");

/// A formula's key (formula_key.h) writes the parentheses opened before and
/// closed after each number in unary, each count ended by a zero bit: two
/// ends a number, and at most n - 2 enclosed operands, each opened once and
/// closed once.
constexpr int kParenthesisCodeBits = 2 * kMaxNumbers + 2 * (kMaxNumbers - 2);
static_assert(kParenthesisCodeBits <= 64, "a formula key's parentheses fit in 64 bits");

/// A subtree table of the exhaustive search is named by its first position
/// (kTableLoShift up), its last (kTableHiShift up, kTablePositionBits each)
/// and its shape (below kTableHiShift): one bit a node, preorder, at most
/// 2 * kMaxNumbers - 1 of them.
constexpr int kTablePositionBits = 8;
constexpr int kTableHiShift = 32;
constexpr int kTableLoShift = kTableHiShift + kTablePositionBits;
static_assert(2 * kMaxNumbers - 1 <= kTableHiShift, "a subtree's shape fits below its positions");
static_assert(kMaxNumbers - 1 < (1 << kTablePositionBits), "a position fits its bits");
static_assert(kTableLoShift + kTablePositionBits <= 64, "a subtree table's key fits in 64 bits");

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

/// A sub-multiset's digits, compared all at once (multiset_tables.h), take
/// a field each: the bits of its largest count and a guard bit above them,
/// at most c + 1 bits for c copies, so kDigitFieldBits for all the numbers.
constexpr int kDigitFieldBits = 2 * kMaxNumbers;
static_assert(kDigitFieldBits <= 32, "a sub-multiset's digit fields fit in 32 bits");
