// Sorting by unsigned keys in linear time, for the hundreds of thousands
// of items that the tables and the split filters sort at once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

/// Sorts the items by key(item), an unsigned integer of kKeyBits bits at
/// most, kDigitBits at a time, ascending; items of equal keys in no set
/// order. Scratch is resized to the items' count. Narrow digits suit
/// fewer items: each pass clears and scans all the digit's buckets.
template <int kKeyBits, int kDigitBits, typename T, typename Key>
void sort_by_key(std::vector<T>* items, std::vector<T>* scratch_items, Key key) {
  static_assert(kKeyBits % kDigitBits == 0 && kKeyBits <= 64 && kDigitBits <= 16);
  const int kDigits = kKeyBits / kDigitBits;
  const uint64_t kBuckets = uint64_t{1} << kDigitBits;
  const uint64_t kMask = kBuckets - 1;
  // A few items sort sooner than the buckets clear.
  if (items->size() < kBuckets / 2) {
    std::sort(items->begin(), items->end(),
              [key](const T& a, const T& b) { return key(a) < key(b); });
    return;
  }
  auto digit = [key](const T& item, int b) { return (key(item) >> (kDigitBits * b)) & kMask; };
  // Not kept per thread from sort to sort: objects that a thread's exit
  // destroys corrupt the heap on Windows, where MinGW-w64 runs their
  // destructors as a thread ends. The C library hands the same block back
  // from sort to sort.
  std::vector<uint64_t> counts(kDigits * kBuckets, 0);
  for (const T& item : *items) {
    for (int b = 0; b < kDigits; ++b) ++counts[b * kBuckets + digit(item, b)];
  }
  // Least significant digit first; a digit that all keys share is
  // skipped, as the low ones are for values that are small integers.
  std::vector<T>& scratch = *scratch_items;
  scratch.resize(items->size());
  for (int b = 0; b < kDigits; ++b) {
    uint64_t* count = &counts[b * kBuckets];
    if (*std::max_element(count, count + kBuckets) == items->size()) continue;
    uint64_t offset = 0;
    for (uint64_t d = 0; d < kBuckets; ++d) {
      uint64_t here = count[d];
      count[d] = offset;
      offset += here;
    }
    for (const T& item : *items) scratch[count[digit(item, b)]++] = item;
    items->swap(scratch);
  }
}
