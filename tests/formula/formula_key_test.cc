#include "formula/formula_key.h"

#include <gtest/gtest.h>

#include <map>

#include "formula/formula.h"
#include "formula_helpers.h"

namespace {

std::string text_of(const Tree& tree, const std::vector<int64_t>& par, uint64_t ope_index,
                    bool com_flag) {
  return formula_text(tree, number_texts(par), ope_index, com_flag);
}

// Across every grouping and operator row of a few numbers, two formulas
// share a key exactly when they share a text.
TEST(FormulaKey, SameKeyExactlyWhenSameText) {
  const std::vector<std::vector<int64_t>> arrangements = {
      {1, 2, 3, 4}, {-1, 2, -3, 4, 5}, {7, 7, 7, 7, 7}, {-1, -2, -3, -4, -5, -6}};
  for (const auto& par : arrangements) {
    int n = static_cast<int>(par.size());
    std::map<std::string, FormulaKey> key_of_text;
    std::map<std::pair<uint64_t, uint64_t>, std::string> text_of_key;
    std::vector<int> row = first_grouping_row(n);
    do {
      Tree tree = tree_of_row(row, n);
      KeyPlan plan = key_plan(tree);
      for (uint64_t ope_index = 0; ope_index < operator_rows(n); ++ope_index) {
        std::string text = text_of(tree, par, ope_index, false);
        FormulaKey key = formula_key(plan, ope_index);
        auto [known_key, new_text] = key_of_text.emplace(text, key);
        EXPECT_TRUE(known_key->second == key) << text;
        auto [known_text, new_key] =
            text_of_key.emplace(std::pair{key.parentheses, key.operators}, text);
        EXPECT_EQ(known_text->second, text);
      }
    } while (next_grouping_row(&row, n));
  }
}

TEST(FormulaKey, SixteenNumbersFillTheirKey) {
  std::vector<int> row = first_grouping_row(16);
  EXPECT_NO_THROW(key_plan(tree_of_row(row, 16)));
}

TEST(FormulaKeySet, InsertsOnceAndGrows) {
  FormulaKeySet set;
  for (uint64_t i = 0; i < 5000; ++i) EXPECT_TRUE(insert_key(&set, {i * 7, i % 13}));
  for (uint64_t i = 0; i < 5000; ++i) EXPECT_FALSE(insert_key(&set, {i * 7, i % 13}));
  EXPECT_EQ(set.count, 5000u);
}

}  // namespace
