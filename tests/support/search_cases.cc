#include "search_cases.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "reference_search.h"

Lines fast_run_lines(const Numbers& nums, int64_t ans, bool rand_flag, bool com_flag,
                     int64_t max_count, const SearchChoice& choice) {
  bool lines_whole = false;
  std::string text = search_text({nums, ans, rand_flag, com_flag, max_count}, choice, &lines_whole);
  EXPECT_TRUE(lines_whole) << "every piece written ends with a line feed";
  Lines lines;
  for (size_t begin = 0, end; (end = text.find('\n', begin)) != std::string::npos;
       begin = end + 1) {
    lines.push_back(text.substr(begin, end - begin));
  }
  return lines;
}

// With -r and six numbers the plain search covers every order, so the
// numbers there take only two values, large ones too, to keep the orders
// at most twenty.
Case generate(std::mt19937_64& random, int n, bool rand_flag) {
  static const int64_t kLarge[] = {INT64_MAX,  INT64_MIN, 9007199254740993, -4611686018427387904,
                                   3037000499, 1000000007};
  Case c{{}, 0, rand_flag, random() % 4 == 0, -1};
  int style = random() % 4;
  bool two_values = rand_flag && n == 6;
  int64_t pair[2] = {-1, 2};
  if (two_values && style == 2) pair[random() % 2] = kLarge[random() % 6];
  for (int i = 0; i < n; ++i) {
    int64_t value = static_cast<int64_t>(random() % 13) - 3;
    if (style == 1) value = static_cast<int64_t>(random() % 4);
    if (style == 2 && random() % 3 == 0) value = kLarge[random() % 6];
    if (two_values) value = pair[random() % 2];
    c.nums.push_back(value);
  }
  int64_t sum = 0;
  for (int64_t v : c.nums) sum += v % 1000;
  const int64_t answers[] = {
      sum, 0, 1, -1, 2, 24, static_cast<int64_t>(random() % 40) - 10, c.nums[0], INT64_MAX};
  c.ans = answers[random() % 9];
  const int64_t limits[] = {-1, -1, -1, 0, 1, 2, 3, 7, 40};
  c.max_count = limits[random() % 9];
  // The plain search keeps its record of printed formulas in one text that
  // it searches for every answer; with every order of six numbers that
  // record grows long, so these runs stop at a count.
  if (rand_flag && n == 6 && c.max_count < 0) c.max_count = 60;
  return c;
}

std::vector<int> table_sizes(int n) {
  std::vector<int> sizes;
  for (int longest = (n + 1) / 2; longest <= std::max(1, n - 1); ++longest) {
    sizes.push_back(longest);
  }
  return sizes;
}

void expect_same_as_plain(const Case& c, SearchChoice choice) {
  EXPECT_EQ(fast_run_lines(c.nums, c.ans, c.rand_flag, c.com_flag, c.max_count, choice),
            reference_run_lines(c.nums, c.ans, c.rand_flag, c.com_flag, c.max_count))
      << c.nums.size() << " numbers, answer " << c.ans;
}
