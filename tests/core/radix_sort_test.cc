/*
 * Checks the radix sort against std::sort on plain 32-bit keys, then on 64-bit keys that carry a
 * tag, and checks the mapping between floats and integer keys. Random input comes from fixed
 * seeds, so a failure repeats on the next run.
 */
#include "core/radix_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <random>
#include <vector>

#include "core/ordered_key.h"

namespace {

// Keys drawn over the given mask: a narrow mask leaves whole bytes the
// same in every key, whose passes are skipped.
std::vector<uint32_t> random_keys(size_t count, uint32_t mask, uint32_t base) {
  std::mt19937 random(static_cast<uint32_t>(count) ^ mask);
  std::vector<uint32_t> keys(count);
  // Bits outside the mask come from base alone: mask 0x00ff0000 with base 0x12 gives keys of the
  // form 0x00XX0012, and mask 0 makes all keys equal.
  for (uint32_t& key : keys) key = base | (static_cast<uint32_t>(random()) & mask);
  return keys;
}

TEST(SortByKey, SortsAsTheStandardSortDoes) {
  struct Case {
    size_t count;
    uint32_t mask;
    uint32_t base;
  };
  // Counts on both sides of where the buckets take over from std::sort.
  const Case cases[] = {
      {0, 0xffffffff, 0},        {1, 0xffffffff, 0},        {2, 0xffffffff, 0},
      {1000, 0xffffffff, 0},     {100000, 0xffffffff, 0},   {50000, 0x000000ff, 0xabcd0000},
      {50000, 0x00ff0000, 0x12}, {50000, 0xff000000, 0xff}, {50000, 0, 0x80000000},
      {50000, 0x0000000f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " keys, mask " << std::hex << c.mask);
    std::vector<uint32_t> keys = random_keys(c.count, c.mask, c.base);
    std::vector<uint32_t> expected = keys;
    std::sort(expected.begin(), expected.end());
    std::vector<uint32_t> scratch;
    sort_by_key<32, 8>(&keys, &scratch, [](uint32_t key) { return key; });
    EXPECT_EQ(keys, expected);
  }
}

// Wide keys whose digits differ in every 16 bits, carried with their items.
TEST(SortByKey, SortsWideKeysWithTheirItems) {
  struct Item {
    uint64_t key;
    uint32_t tag;
  };
  std::mt19937_64 random(64);
  std::vector<Item> items(70000);
  // Every third key loses its low 40 bits and keeps 24, so short keys are mixed among full-width
  // ones.
  for (uint32_t i = 0; i < items.size(); ++i) items[i] = {random() >> (i % 3 ? 0 : 40), i};
  std::vector<Item> scratch;
  sort_by_key<64, 16>(&items, &scratch, [](const Item& item) { return item.key; });
  for (size_t i = 1; i < items.size(); ++i) ASSERT_LE(items[i - 1].key, items[i].key) << i;
  std::vector<bool> seen(items.size());
  // Tags are the starting positions, so with the count unchanged, an item written twice would
  // leave another's tag unseen.
  for (const Item& item : items) seen[item.tag] = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(items.size()));
}

TEST(OrderedFloatKey, KeepsTheOrderOfFloatsAndComesBack) {
  // Listed in ascending order, which the comparison of neighbours relies on.
  const float values[] = {-INFINITY, -3e38f, -1.5f, -1e-45f, -0.0f, 0.0f,
                          1e-45f,    1e-38f, 1.0f,  2.5e10f, 3e38f, INFINITY};
  for (size_t i = 0; i < std::size(values); ++i) {
    // Compares bits because -0.0f == 0.0f as floats, which would hide a lost sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(float_of_key(ordered_float_key(values[i]))),
              std::bit_cast<uint32_t>(values[i]));
    if (i > 0) {
      // Strictly less, so the two zeros need different keys, with -0.0f first.
      EXPECT_LT(ordered_float_key(values[i - 1]), ordered_float_key(values[i]));
    }
  }
}

}  // namespace
