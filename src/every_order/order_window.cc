/*
 * Works out which orders a window covers, splits windows by their next number and measures their
 * share of all orders. A prefix's bounds come from filling it up with the leftover numbers,
 * ascending or descending. These bounds are compared with `from` as plain keys, so key order must
 * match the order of the search.
 */
#include "every_order/order_window.h"

#include <algorithm>
#include <vector>

#include "core/arrangements.h"

namespace {

// The sub-multiset of the prefix's numbers.
uint32_t id_of_prefix(const NumberMultiset& numbers, OrderPrefix prefix) {
  uint32_t id = 0;
  for (int i = 0; i < prefix.length; ++i) id += numbers.id_of_rank(prefix.rank(i));
  return id;
}

// The distinct orders of all the numbers.
double every_order_count(const NumberMultiset& numbers) {
  return distinct_orders(numbers.copies_of_each());
}

// The orders of the numbers that come before the order with the key: at
// each place, those with a smaller rank there.
double orders_before(const NumberMultiset& numbers, uint64_t key) {
  std::vector<int> copies = numbers.copies_of_each();
  OrderPrefix order{key, numbers.size()};
  double before = 0;
  // For the numbers 1 1 2 and the order 2 1 1, the first place has rank 1; putting a 1 there
  // leaves 1 2, with 2 orders. The later places add none, so 2 orders come before.
  for (int i = 0; i < numbers.size(); ++i) {
    int rank = order.rank(i);
    for (int smaller = 0; smaller < rank; ++smaller) {
      if (copies[smaller] == 0) continue;
      --copies[smaller];
      before += distinct_orders(copies);
      ++copies[smaller];
    }
    --copies[rank];
  }
  return before;
}

// The prefix, then the rest of the numbers ascending, or descending.
uint64_t order_with(const NumberMultiset& numbers, OrderPrefix prefix, bool descending) {
  OrderPrefix order = prefix;
  // Ids add up number by number, so subtracting leaves the id of the unused numbers; the prefix
  // must not use more copies than there are.
  uint32_t rest = numbers.whole() - id_of_prefix(numbers, prefix);
  for (int r = 0; r < numbers.distinct(); ++r) {
    int rank = descending ? numbers.distinct() - 1 - r : r;
    for (int copy = 0; copy < numbers.copies(rest, rank); ++copy) order = order.then(rank);
  }
  return order.key;
}

}  // namespace

std::vector<OrderWindow> first_windows(const NumberMultiset& numbers, uint64_t from, int depth) {
  if (depth <= 0) return {{{}, from}};
  OrderPrefix prefix = OrderPrefix{from, numbers.size()}.head(depth);
  std::vector<OrderWindow> windows = {{prefix, from}};
  std::vector<int64_t> after = numbers.arrangement_of(last_order_with(numbers, prefix));
  // With 1 2 3 and prefix 1, the last order 1 3 2 steps to 2 1 3, where the second window starts.
  // After the very last order there is no step and no second window.
  if (std::next_permutation(after.begin(), after.end())) {
    windows.push_back({{}, numbers.order_key(after)});
  }
  return windows;
}

double share_of_orders_through(const NumberMultiset& numbers, uint64_t key) {
  return (orders_before(numbers, key) + 1) / every_order_count(numbers);
}

double share_of_window(const NumberMultiset& numbers, const OrderWindow& window) {
  double last = orders_before(numbers, last_order_with(numbers, window.prefix));
  // Both ends count, hence the 1.
  return (last + 1 - orders_before(numbers, first_order(numbers, window))) /
         every_order_count(numbers);
}

uint64_t first_order_with(const NumberMultiset& numbers, OrderPrefix prefix) {
  return order_with(numbers, prefix, false);
}

uint64_t last_order_with(const NumberMultiset& numbers, OrderPrefix prefix) {
  return order_with(numbers, prefix, true);
}

uint64_t first_order(const NumberMultiset& numbers, const OrderWindow& window) {
  return std::max(window.from, first_order_with(numbers, window.prefix));
}

std::vector<OrderWindow> split_window(const NumberMultiset& numbers, const OrderWindow& window) {
  std::vector<OrderWindow> windows;
  uint32_t rest = numbers.whole() - id_of_prefix(numbers, window.prefix);
  for (int rank = 0; rank < numbers.distinct(); ++rank) {
    if (numbers.copies(rest, rank) == 0) continue;
    // `from` is handed down unchanged, even when it lies before the new prefix's first order;
    // first_order evens that out.
    OrderWindow next{window.prefix.then(rank), window.from};
    // Drops prefixes whose orders all come before `from`.
    if (last_order_with(numbers, next.prefix) >= window.from) windows.push_back(next);
  }
  return windows;
}
