// Fuzzes a whole run: options chosen by the first two bytes, the rest as
// standard input, the output captured in memory. Every run must end with
// the press-enter prompt and status 0 or 1; a run that searches must print
// exactly the lines of the plain reference search when that is quick, and
// so must the value search, forced, with tables of a length from byte 1,
// and under -r the search of every order at once, forced likewise, with a
// formula budget from byte 1 that may send it into windows of orders.
//
// Byte 0: bit 0 -r, bit 1 -c, bit 2 -h, bit 3 a count from byte 1,
// bit 4 a bad argument.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/console.h"
#include "app/run.h"
#include "core/integer.h"
#include "reference_search.h"
#include "search/search.h"

namespace {

void check(bool property) {
  if (!property) __builtin_trap();
}

const std::string kClosing = std::string(kPressEnterPrompt) + "\n";
const std::string kBanner = std::string(kBannerTitle) + "\n" + kBannerPurpose + "\n";

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

struct Search {
  std::vector<int64_t> nums;
  int64_t ans;
  bool rand_flag;
  bool com_flag;
  int64_t max_count;
};

// The numbers of a line that the plain search handles quickly.
bool quick_search(const std::string& line, Search* search) {
  std::vector<std::string> fields = split_at_spaces(line);
  if (fields.size() < 3 || fields.size() > (search->rand_flag ? 5u : 6u)) return false;
  if (!parse_integer(fields.back(), &search->ans)) return false;
  fields.pop_back();
  for (const std::string& field : fields) {
    int64_t value;
    if (!parse_integer(field, &value)) return false;
    search->nums.push_back(value);
  }
  return true;
}

std::string reference_lines(const Search& s) {
  std::string lines;
  for (const std::string& text :
       reference_run_lines(s.nums, s.ans, s.rand_flag, s.com_flag, s.max_count)) {
    lines += text + "\n";
  }
  return lines;
}

// Threads, with the found formulas judged one a task, so that the order in
// which threads finish is tried too; budget cuts the search into windows
// of that many formulas.
SearchChoice value_choice(SearchChoice::Path path, int longest, int threads,
                          uint64_t budget = uint64_t{1} << 22) {
  SearchChoice choice;
  choice.path = path;
  choice.value.tables.longest = longest;
  choice.value.formula_budget_every_order = budget;
  choice.value.window_formulas = budget;
  choice.threads = threads;
  choice.found_per_task = 1;
  return choice;
}

std::string search_lines(const Search& s, const SearchChoice& choice) {
  std::string lines;
  search({s.nums, s.rand_flag, s.ans, s.com_flag, s.max_count, choice},
         [&lines](std::string_view text) {
           lines += text;
           return true;
         });
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::vector<std::string> args;
  uint8_t bits = data[0];
  int64_t max_count = -1;
  if (bits & 1) args.push_back("-r");
  if (bits & 2) args.push_back("-c");
  if (bits & 4) args.push_back("-h");
  if (bits & 8) {
    max_count = static_cast<int64_t>(data[1]) - 2;
    args.push_back(integer_text(max_count));
  }
  if (bits & 16) args.push_back("-x");
  std::string input(reinterpret_cast<const char*>(data + 2), size - 2);

  // At most six numbers: the search grows quickly beyond.
  std::string first_line = input.substr(0, input.find('\n'));
  if (split_at_spaces(first_line).size() > 7) return 0;

  FILE* in =
      input.empty() ? std::fopen("/dev/null", "r") : fmemopen(input.data(), input.size(), "r");
  char* out_data = nullptr;
  size_t out_size = 0;
  FILE* out = open_memstream(&out_data, &out_size);
  Console console{.in = in, .out = out, .err = stderr};
  int status = run(args, &console);
  std::fclose(in);
  std::fclose(out);
  std::string output(out_data, out_size);
  free(out_data);

  check(status == 0 || status == 1);
  check(output.compare(0, kBanner.size(), kBanner) == 0);
  check(ends_with(output, kClosing));
  check(count_of(output, "Please press [enter] key.") == 1);

  const std::string started = "Calculation started ****************\n";
  const std::string complete = "Calculation complete ****************\n";
  size_t begin = output.find(started);
  if (begin == std::string::npos) {
    check(status == 1 || (bits & 4));
    return 0;
  }
  check(status == 0);
  size_t end = output.find(complete);
  check(end != std::string::npos && end >= begin + started.size());
  std::string found = output.substr(begin + started.size(), end - begin - started.size());
  std::string line = first_line;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  Search search{{}, 0, (bits & 1) != 0, (bits & 2) != 0, max_count};
  if (line.size() < 65536 && quick_search(line, &search)) {
    std::string expected = reference_lines(search);
    check(found == expected);
    int longest = data[1] % 6;
    int threads = 1 + data[1] / 6 % 3;
    uint64_t budget = data[1] & 128 ? data[1] % 8 : uint64_t{1} << 22;
    check(search_lines(search, value_choice(SearchChoice::Path::kValue, longest, threads,
                                            budget)) == expected);
    if (search.rand_flag) {
      check(search_lines(search, value_choice(SearchChoice::Path::kEveryOrder, longest, threads,
                                              budget)) == expected);
      // By cost, every order at once from the first order (or, under a
      // count limit, after a few groupings of the exhaustive search), giving
      // way to the exhaustive search when a window's formulas pass its
      // share of the budget.
      SearchChoice by_cost = value_choice(SearchChoice::Path::kByCost, longest, threads, budget);
      by_cost.every_order_from_roots = 0;
      by_cost.exhaustive_budget = 1 + uint64_t{data[1]} % 3 * 4096;
      check(search_lines(search, by_cost) == expected);
    }
  }
  return 0;
}
