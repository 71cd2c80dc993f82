// Windows of the search of every order at once: the orders one query
// covers, and how a window that holds too many formulas splits into
// windows that cover each of its orders once, in order.
#pragma once

#include <cstdint>
#include <vector>

#include "every_order/multiset_tables.h"
#include "value/order_prefix.h"

/// The orders a query covers: those that begin with the prefix (ranks of
/// the distinct values), from the order with key `from` on. Windows split
/// by the next number's rank cover their orders once each, in order.
struct OrderWindow {
  OrderPrefix prefix;
  uint64_t from;
};

/// The windows, in order, of the orders of the window with one more
/// number of prefix; none for a window of a whole order.
std::vector<OrderWindow> split_window(const NumberMultiset& numbers, const OrderWindow& window);

/// The windows a search of the orders from `from` on begins with, in the
/// order they are searched: the orders that begin with the first one's
/// first `depth` numbers, few, so that the first lines come soon; then
/// every order after them. One window of every order for a depth of 0.
std::vector<OrderWindow> first_windows(const NumberMultiset& numbers, uint64_t from, int depth);

/// The share of every order of the numbers that comes before the order
/// with the key, or is it: how far a search that has written every order
/// up to it has gone.
double share_of_orders_through(const NumberMultiset& numbers, uint64_t key);

/// The share of every order of the numbers that the window covers.
double share_of_window(const NumberMultiset& numbers, const OrderWindow& window);

/// The key of the first order that begins with the prefix (the prefix,
/// then the rest of the numbers ascending), and of the last (the rest
/// descending).
uint64_t first_order_with(const NumberMultiset& numbers, OrderPrefix prefix);
uint64_t last_order_with(const NumberMultiset& numbers, OrderPrefix prefix);

/// The key of the first order the window covers: `from`, or its prefix's
/// first order if that comes later.
uint64_t first_order(const NumberMultiset& numbers, const OrderWindow& window);
