/*
 * Finds the lines of a run by trying rows of evaluation orders against rows of operators on each
 * arrangement of the numbers. reference_run_lines builds both tables once, since they depend only
 * on how many numbers there are, then hands the arrangements to reference_search_arrangement.
 * There a Trial starts with every number as its own operand, and step merges two neighbours at a
 * time until one value and its text are left. The remaining count travels by pointer, so a limit
 * holds over the whole run and not per arrangement.
 */
#include "reference_search.h"

#include <algorithm>

#include "core/arith.h"
#include "core/integer.h"

namespace {

// The live operands are the first count entries of cal, cal_str and the two flag lists, with the
// first count - 1 entries of ope_num between them; anything beyond is stale. The flags record
// whether an operand was last built by + or -, or by ÷, which decides its parentheses.
struct Trial {
  std::vector<int64_t> ope_num;
  std::vector<std::string> cal_str;
  std::vector<double> cal;
  std::vector<char> addition_or_subtraction;
  std::vector<char> division;
  int64_t count;
};

void enclose(std::string* text) {
  text->insert(0, 1, '(');
  *text += ')';
}

std::string glyph(int64_t op, bool com_flag) {
  static const char* const kGlyphs[4] = {"+", "-", "\xC3\x97", "\xC3\xB7"};
  static const char* const kComputerGlyphs[4] = {"+", "-", "*", "/"};
  return com_flag ? kComputerGlyphs[op] : kGlyphs[op];
}

// A lone number starts with both flags false, so step never wraps a negative one a second time: -3
// and 5 under + give (-3)+5.
std::string number_text(int64_t value) {
  std::string text = std::to_string(value);
  if (value < 0) enclose(&text);
  return text;
}

// One step: enclosing, the new text of the left operand, then the guarded
// operation. Returns false when the operation fails.
bool step(Trial* t, int64_t point, bool com_flag) {
  int64_t op = t->ope_num[point];
  std::string& l = t->cal_str[point];
  std::string& r = t->cal_str[point + 1];
  if (op == 1 && t->addition_or_subtraction[point + 1]) enclose(&r);
  if (op == 2 || op == 3) {
    if (t->addition_or_subtraction[point]) enclose(&l);
    if (t->addition_or_subtraction[point + 1]) enclose(&r);
  }
  if (op == 3 && t->division[point + 1]) enclose(&r);
  l = l + glyph(op, com_flag) + r;
  DoubleResult result = apply_operator(static_cast<Operator>(op), t->cal[point], t->cal[point + 1]);
  // Leaving before count drops is what marks the failure: the caller then finds a count of 2 or
  // more.
  if (!result.ok) return false;
  t->cal[point] = result.num;
  t->addition_or_subtraction[point] = op == 0 || op == 1;
  t->division[point] = op == 3;
  t->count -= 1;
  // Closes the gap left by the right operand. With three operands and point 0, count is now 2:
  // operand 2 moves to index 1, and the last loop moves operator 1 to index 0.
  for (int64_t i = point + 1; i < t->count; ++i) {
    t->cal[i] = t->cal[i + 1];
    t->cal_str[i] = t->cal_str[i + 1];
    t->addition_or_subtraction[i] = t->addition_or_subtraction[i + 1];
    t->division[i] = t->division[i + 1];
  }
  for (int64_t i = point; i < t->count - 1; ++i) t->ope_num[i] = t->ope_num[i + 1];
  return true;
}

}  // namespace

ReferenceTables build_reference_tables(int n) {
  ReferenceTables tables{n, {}, {}};
  int64_t max_order_index = kai(n - 1).num;
  tables.order_slice.assign(max_order_index, std::vector<int64_t>(n - 1, 0));
  // Step i still has n - i operands, so column i cycles through n - i - 1 neighbouring pairs,
  // holding each for (n - i - 2)! rows. For n = 4 the columns read 0,0,1,1,2,2, then 0,1,0,1,0,1,
  // then all 0.
  for (int i = 0; i <= n - 2; ++i) {
    int64_t order_index = 0;
    int64_t l_max = kai(n - i - 2).num;
    for (int64_t rep = 0; rep < (max_order_index / (n - i - 1)) / l_max; ++rep) {
      for (int64_t k = 0; k <= n - i - 2; ++k) {
        for (int64_t j = 0; j < l_max; ++j) tables.order_slice[order_index + j][i] = k;
        order_index += l_max;
      }
    }
  }
  int64_t max_ope_index = pow_int(4, n - 1).num;
  tables.ope_slice.assign(max_ope_index, std::vector<int64_t>(n - 1, 0));
  // Each row is its own index in base 4, leftmost operator as the highest digit: for n = 3, row 6
  // is {1, 2}, - and then ×.
  for (int i = 0; i <= n - 2; ++i) {
    int64_t ope_index = 0;
    int64_t l_max = pow_int(4, n - i - 2).num;
    int64_t times = pow_int(4, i).num;
    for (int64_t rep = 0; rep < times; ++rep) {
      for (int64_t k = 0; k < 4; ++k) {
        for (int64_t j = 0; j < l_max; ++j) tables.ope_slice[ope_index + j][i] = k;
        ope_index += l_max;
      }
    }
  }
  return tables;
}

void reference_search_arrangement(const ReferenceTables& tables, const std::vector<int64_t>& par,
                                  int64_t ans, bool com_flag, int64_t* max_count,
                                  std::vector<std::string>* lines) {
  int64_t n = static_cast<int64_t>(par.size());
  std::string ans_str = ",";
  std::vector<double> values;
  std::vector<std::string> texts;
  for (int64_t v : par) {
    values.push_back(static_cast<double>(v));
    texts.push_back(number_text(v));
  }
  // One set of work arrays, set afresh for every trial.
  Trial t;
  for (const auto& order_row : tables.order_slice) {
    if (*max_count == 0) return;
    for (const auto& ope_row : tables.ope_slice) {
      if (*max_count == 0) break;
      t.ope_num = ope_row;
      t.cal = values;
      t.cal_str = texts;
      t.addition_or_subtraction.assign(n, false);
      t.division.assign(n, false);
      t.count = n;
      for (int64_t order = 0; order <= n - 2; ++order) {
        if (!step(&t, order_row[order], com_flag)) break;
      }
      // The comparison is between doubles, so an answer of 9007199254740993 also matches a result
      // of 9007199254740992.
      if (t.count != 1 || t.cal[0] != static_cast<double>(ans)) continue;
      // Different orders can give one text: (1+2)+3 and 1+(2+3) both read 1+2+3. The commas around
      // each entry keep a formula from matching inside a longer one.
      if (ans_str.find("," + t.cal_str[0] + ",") != std::string::npos) continue;
      ans_str += t.cal_str[0] + ",";
      lines->push_back(t.cal_str[0] + "=" + integer_text(ans));
      // A negative count is never changed, so it never reaches 0 and means no limit.
      if (*max_count > 0) --*max_count;
    }
  }
}

std::vector<std::vector<int64_t>> reference_arrangements(std::vector<int64_t> nums,
                                                         bool rand_flag) {
  if (rand_flag) std::sort(nums.begin(), nums.end());
  int64_t par_count = static_cast<int64_t>(nums.size());
  // Digits 1 to par_count name the items and 0 names none. Three numbers give base 4 and a scan
  // from 123 (27) to 321 (57).
  int64_t base = par_count + 1;
  int64_t min_item_number = 0;
  int64_t max_item_number = 0;
  for (int64_t i = 0; i < par_count; ++i) min_item_number = min_item_number * base + i + 1;
  for (int64_t i = par_count - 1; i >= 0; --i) max_item_number = max_item_number * base + i + 1;
  if (!rand_flag) max_item_number = min_item_number;

  std::vector<std::vector<int64_t>> searched;
  std::string par_list_str = ",";
  for (int64_t order_number = min_item_number; order_number <= max_item_number; ++order_number) {
    std::vector<bool> flags(par_count);
    for (int64_t x = order_number, i = 0; i < par_count; ++i, x /= base) {
      if (x % base != 0) flags[x % base - 1] = true;
    }
    // Only numbers using every digit once pass: 28 is 130 in base 4, lacks item 2 and is skipped,
    // while 30 is 132 and stays. This also rules out a 0 digit before the nums lookup below.
    if (std::find(flags.begin(), flags.end(), false) != flags.end()) continue;
    std::vector<int64_t> par(par_count);
    std::string par_str;
    for (int64_t x = order_number, i = par_count - 1; i >= 0; --i, x /= base) {
      par[i] = nums[x % base - 1];
      par_str += integer_text(par[i]) + " ";
    }
    // Equal numbers make different item orders look alike: with 2, 2, 5 the orders 123 and 213 are
    // one arrangement.
    if (par_list_str.find("," + par_str + ",") != std::string::npos) continue;
    par_list_str += par_str + ",";
    searched.push_back(par);
  }
  return searched;
}

std::vector<std::string> reference_run_lines(const std::vector<int64_t>& nums, int64_t ans,
                                             bool rand_flag, bool com_flag, int64_t max_count) {
  ReferenceTables tables = build_reference_tables(static_cast<int>(nums.size()));
  std::vector<std::string> lines;
  for (const auto& par : reference_arrangements(nums, rand_flag)) {
    if (max_count == 0) break;
    reference_search_arrangement(tables, par, ans, com_flag, &max_count, &lines);
  }
  return lines;
}
