// How far the exhaustive search's subtree tables may grow and how many of
// them it keeps: the limits are settings, so tests can make them tiny.
#pragma once

#include <cstdint>

struct SubtreeLimits {
  /// Tables up to this size are computed whole and kept; larger ones are
  /// computed in pieces, as far as they are asked for.
  uint64_t materialize_max = uint64_t{1} << 20;
  /// Small tables are few (those of up to six numbers) and always kept;
  /// larger ones share the budget, in bytes. Measured, a budget of a few
  /// times the largest table the search keeps whole does best: tables kept
  /// longer serve seldom, and memory beyond the processor's caches costs
  /// more than computing them again.
  uint64_t small_table_max = uint64_t{1} << 10;
  uint64_t large_table_budget = uint64_t{2} << 20;
  /// The root is searched this many operator rows at a time, so that an
  /// answer is printed soon after it is reached and memory stays small.
  uint64_t root_piece = uint64_t{1} << 16;
};
