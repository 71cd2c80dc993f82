#include "core/arrangements.h"

#include <algorithm>

#include "core/arith.h"

namespace {

// Appends the digits first, first+step, ... (par_count digits) to zero.
IntResult item_number(int64_t par_count, int64_t first, int64_t step) {
  int64_t value = 0;
  for (int64_t i = 0; i < par_count; ++i) {
    IntResult product = mul_int(value, par_count + 1);
    if (!product.ok) return product;
    IntResult sum = add_int(product.num, first + i * step);
    if (!sum.ok) return sum;
    value = sum.num;
  }
  return {value, true};
}

}  // namespace

ItemNumberBounds item_number_bounds(int64_t par_count, bool rand_flag) {
  IntResult min = item_number(par_count, 1, 1);
  if (!min.ok) return {0, 0, false};
  if (!rand_flag) return {min.num, min.num, true};
  IntResult max = item_number(par_count, par_count, -1);
  if (!max.ok) return {0, 0, false};
  return {min.num, max.num, true};
}

// Walking the item numbers from the lower bound to the upper one and
// skipping repeated value sequences yields the distinct orders of the sorted
// numbers in lexicographic order, which next_permutation produces directly.
// Above 2^53 the bounds come out inexact, so they decide only whether the
// run may go on, never which orders are searched.
std::vector<int64_t> first_arrangement(std::vector<int64_t> nums, bool rand_flag) {
  if (rand_flag) std::sort(nums.begin(), nums.end());
  return nums;
}

bool next_arrangement(std::vector<int64_t>* par, bool rand_flag) {
  return rand_flag && std::next_permutation(par->begin(), par->end());
}

void for_each_arrangement(std::vector<int64_t> nums, bool rand_flag,
                          const std::function<bool(const std::vector<int64_t>&)>& search) {
  std::vector<int64_t> par = first_arrangement(std::move(nums), rand_flag);
  do {
    if (!search(par)) return;
  } while (next_arrangement(&par, rand_flag));
}

double distinct_orders(const std::vector<int>& copies) {
  double orders = 1;
  int placed = 0;
  for (int c : copies) {
    for (int i = 1; i <= c; ++i) orders = orders * ++placed / i;
  }
  return orders;
}
