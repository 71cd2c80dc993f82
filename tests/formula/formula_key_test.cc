#include "formula/formula_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>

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
      FormulaLayout layout = formula_layout(tree);
      for (uint64_t ope_index = 0; ope_index < operator_rows(n); ++ope_index) {
        std::string text = text_of(tree, par, ope_index, false);
        FormulaKey key = formula_key(layout, ope_index);
        auto [known_key, new_text] = key_of_text.emplace(text, key);
        EXPECT_TRUE(known_key->second == key) << text;
        auto [known_text, new_key] =
            text_of_key.emplace(std::pair{key.parentheses, key.operators}, text);
        EXPECT_EQ(known_text->second, text);
      }
    } while (next_grouping_row(&row, n));
  }
}

// Sixteen numbers, the most the search takes: the deepest grouping under
// subtractions writes the most parentheses, whose counts fill the top of
// the key's unary code. Formulas that differ only at the far end of that
// code, or only in the last operator, must still get keys of their own.
TEST(FormulaKey, SixteenNumbersFillTheirKey) {
  const int n = 16;
  std::vector<int64_t> par;
  for (int64_t i = 1; i <= n; ++i) par.push_back(i);
  // Evaluation-order rows: every step joins the two leftmost operands
  // (flattest); every step joins the two rightmost (deepest); the deepest
  // but for its first step, which joins 14 and 15 before 16.
  std::vector<int> flattest(n - 1, 0);
  std::vector<int> deepest;
  for (int entry = n - 2; entry >= 0; --entry) deepest.push_back(entry);
  std::vector<int> deepest_but_the_end = deepest;
  deepest_but_the_end[0] = n - 3;
  const uint64_t all_subtractions = 0x15555555;  // 01 in each of the 15 gaps
  const uint64_t last_one_added = all_subtractions - 1;
  struct Formula {
    const char* name;
    std::vector<int> row;
    uint64_t ope_index;
  };
  const Formula formulas[] = {
      {"deepest, subtractions", deepest, all_subtractions},
      {"deepest but the end, subtractions", deepest_but_the_end, all_subtractions},
      {"deepest, the last one added", deepest, last_one_added},
      {"flattest, subtractions", flattest, all_subtractions},
      {"flattest, the last one added", flattest, last_one_added},
  };
  std::map<std::pair<uint64_t, uint64_t>, std::string> text_of_key;
  for (const Formula& f : formulas) {
    Tree tree = tree_of_row(f.row, n);
    std::string text = text_of(tree, par, f.ope_index, false);
    FormulaKey key = formula_key(formula_layout(tree), f.ope_index);
    auto [known, fresh] = text_of_key.emplace(std::pair{key.parentheses, key.operators}, text);
    EXPECT_TRUE(fresh) << f.name << " " << text << " shares its key with " << known->second;
  }
  ASSERT_EQ(text_of_key.size(), std::size(formulas));
  // The texts differ as their keys do, and the deepest one is written with
  // every pair of parentheses sixteen numbers can have.
  std::set<std::string> texts;
  for (const auto& [key, text] : text_of_key) texts.insert(text);
  EXPECT_EQ(texts.size(), std::size(formulas));
  std::string deepest_text = text_of(tree_of_row(deepest, n), par, all_subtractions, false);
  EXPECT_EQ(std::count(deepest_text.begin(), deepest_text.end(), '('), n - 2) << deepest_text;
}

TEST(FormulaKeySet, InsertsOnceAndGrows) {
  FormulaKeySet set;
  for (uint64_t i = 0; i < 5000; ++i) EXPECT_TRUE(insert_key(&set, {i * 7, i % 13}));
  for (uint64_t i = 0; i < 5000; ++i) EXPECT_FALSE(insert_key(&set, {i * 7, i % 13}));
  EXPECT_EQ(set.count, 5000u);
}

}  // namespace
