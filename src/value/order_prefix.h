// The ranks an order of the numbers begins with: what a window of the
// search of every order at once covers, and each part's share of it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/bit_layouts.h"

/// The ranks a part's orders must begin with, packed as orders are; one of
/// length 0 lets every order through. A query of every order in windows
/// hands each part the share of the window's prefix that falls on it.
struct OrderPrefix {
  uint64_t key = 0;
  int length = 0;

  /// The first count ranks, and the ranks after them.
  OrderPrefix head(int count) const {
    int kept = std::min(count, length);
    return {key >> (kRankBits * (length - kept)), kept};
  }
  OrderPrefix tail(int count) const {
    if (count >= length) return {};
    int kept = length - count;
    return {key & ((uint64_t{1} << (kRankBits * kept)) - 1), kept};
  }
  /// The rank of the i-th number of the prefix.
  int rank(int i) const {
    return static_cast<int>(key >> (kRankBits * (length - 1 - i)) & ((1u << kRankBits) - 1));
  }
  /// The prefix with one more number after it.
  OrderPrefix then(int next_rank) const {
    return {key << kRankBits | static_cast<uint64_t>(next_rank), length + 1};
  }
  /// Whether the order of count numbers, count at least length, begins so.
  bool begins(uint64_t order, int count) const {
    return length == 0 || order >> (kRankBits * (count - length)) == key;
  }
  bool operator==(const OrderPrefix&) const = default;
};
