/*
 * Completes a rank prefix to the lowest or highest full order beginning with it, and uses the
 * highest to prune a window's children.
 */
#include "value/order_window.h"

namespace {

// The sub-multiset of the prefix's numbers.
uint32_t id_of_prefix(const NumberMultiset& numbers, OrderPrefix prefix) {
  uint32_t id = 0;
  for (int i = 0; i < prefix.length; ++i) id += numbers.id_of_rank(prefix.rank(i));
  return id;
}

}  // namespace

uint64_t window_end(const NumberMultiset& numbers, OrderPrefix prefix, bool last) {
  OrderPrefix order = prefix;
  uint32_t rest = numbers.whole() - id_of_prefix(numbers, prefix);
  // With ranks 0, 1, 1 in all and prefix 1, the rest 0, 1 gives 1 0 1, or 1 1 0 when last is set.
  for (int r = 0; r < numbers.distinct(); ++r) {
    int rank = last ? numbers.distinct() - 1 - r : r;
    for (int copy = 0; copy < numbers.copies(rest, rank); ++copy) order = order.then(rank);
  }
  return order.key;
}

std::vector<OrderWindow> split_window(const NumberMultiset& numbers, const OrderWindow& window) {
  std::vector<OrderWindow> windows;
  uint32_t rest = numbers.whole() - id_of_prefix(numbers, window.prefix);
  for (int rank = 0; rank < numbers.distinct(); ++rank) {
    if (numbers.copies(rest, rank) == 0) continue;
    OrderWindow next{window.prefix.then(rank), window.from};
    // A child whose highest order is below from is dropped.
    if (window_end(numbers, next.prefix, true) >= window.from) windows.push_back(next);
  }
  return windows;
}
