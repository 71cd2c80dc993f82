// Fuzzes a whole run: options chosen by the first two bytes, the rest as
// standard input, the output captured in memory. Every run must end with
// the press-enter prompt and status 0 or 1; a run that searches must print
// exactly the lines of the plain reference search when that is quick, and
// so must the value search, forced, with tables of a length from byte 1,
// and under -r the search of every order at once, forced likewise, with a
// formula budget from byte 1 that may send it into windows of orders, and
// chosen by cost as from eleven numbers, where orders go apart by value.
//
// Byte 0: bit 0 -r, bit 1 -c, bit 2 -h, bit 3 a count from byte 1,
// bit 4 a bad argument.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/console.h"
#include "app/run.h"
#include "core/integer.h"
#include "search/search.h"
#include "search_runs.h"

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

// The case of a line that the plain search handles quickly: three to six
// fields (five under -r), read as a run reads them.
std::optional<Case> quick_case(const std::string& line, bool rand_flag, bool com_flag,
                               int64_t max_count) {
  size_t fields = split_at_spaces(line).size();
  if (fields < 3 || fields > (rand_flag ? 5u : 6u)) return std::nullopt;
  NumberLine numbers = parse_number_line(line);
  if (numbers.error) return std::nullopt;
  return Case{numbers.nums, numbers.ans, rand_flag, com_flag, max_count};
}

// Threads, with the found formulas judged one a task, so that the order in
// which threads finish is tried too; budget cuts the search into windows
// of that many formulas. The rest of the work is cut as a run cuts it, so
// that each input runs quickly.
SearchChoice value_choice(SearchChoice::Path path, int longest, int threads, uint64_t budget) {
  SearchChoice choice = forced_by_value(path, longest);
  choice.threads = threads;
  choice.found_per_task = 1;
  choice.value.formula_budget_every_order = budget;
  choice.value.window_formulas = budget;
  return choice;
}

// The search's text, each piece of which must end with a line feed.
std::string whole_text(const Case& c, const SearchChoice& choice) {
  bool lines_whole = false;
  std::string text = search_text(c, choice, &lines_whole);
  check(lines_whole);
  return text;
}

// The options that byte 0 chooses, with a count from byte 1.
std::vector<std::string> options_of(uint8_t bits, uint8_t count, int64_t* max_count) {
  std::vector<std::string> args;
  if (bits & 1) args.push_back("-r");
  if (bits & 2) args.push_back("-c");
  if (bits & 4) args.push_back("-h");
  if (bits & 8) {
    *max_count = static_cast<int64_t>(count) - 2;
    args.push_back(integer_text(*max_count));
  }
  if (bits & 16) args.push_back("-x");
  return args;
}

struct Captured {
  int status;
  std::string output;
};

// A whole run with the input as standard input, its output kept.
Captured run_captured(const std::vector<std::string>& args, std::string input) {
  FILE* in =
      input.empty() ? std::fopen("/dev/null", "r") : fmemopen(input.data(), input.size(), "r");
  char* out_data = nullptr;
  size_t out_size = 0;
  FILE* out = open_memstream(&out_data, &out_size);
  Console console{.in = in, .out = out, .err = stderr};
  int status = run(args, &console);
  std::fclose(in);
  std::fclose(out);
  Captured captured{status, std::string(out_data, out_size)};
  free(out_data);
  return captured;
}

// The lines a run printed between the start and the end of its search, or
// nothing where it did not search: then it failed or showed the help.
std::optional<std::string> searched_lines(const Captured& run, bool help) {
  check(run.status == 0 || run.status == 1);
  check(run.output.compare(0, kBanner.size(), kBanner) == 0);
  check(ends_with(run.output, kClosing));
  check(count_of(run.output, "Please press [enter] key.") == 1);
  const std::string started = "Calculation started ****************\n";
  const std::string complete = "Calculation complete ****************\n";
  size_t begin = run.output.find(started);
  if (begin == std::string::npos) {
    check(run.status == 1 || help);
    return std::nullopt;
  }
  check(run.status == 0);
  size_t end = run.output.find(complete);
  check(end != std::string::npos && end >= begin + started.size());
  return run.output.substr(begin + started.size(), end - begin - started.size());
}

// The value search and, under -r, the search of every order at once, with
// tables, threads and budget from byte 1, print the lines expected.
void check_value_searches(const Case& c, uint8_t byte, const std::string& expected) {
  int longest = byte % 6;
  int threads = 1 + byte / 6 % 3;
  uint64_t budget = byte & 128 ? byte % 8 : uint64_t{1} << 22;
  check(whole_text(c, value_choice(SearchChoice::Path::kValue, longest, threads, budget)) ==
        expected);
  if (!c.rand_flag) return;
  check(whole_text(c, value_choice(SearchChoice::Path::kEveryOrder, longest, threads, budget)) ==
        expected);
  // By cost, every order at once from the first order (or, under a count
  // limit, after a few groupings of the exhaustive search), giving way to
  // the exhaustive search when a window's formulas pass its share of the
  // budget.
  SearchChoice by_cost = value_choice(SearchChoice::Path::kByCost, longest, threads, budget);
  by_cost.every_order_from_roots = 0;
  by_cost.exhaustive_budget = 1 + uint64_t{byte} % 3 * 4096;
  check(whole_text(c, by_cost) == expected);
  // As from eleven numbers: each order apart by value where every order at
  // once does not pay, and where a window of orders comes down to one.
  by_cost.value_from_count = 3;
  check(whole_text(c, by_cost) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int64_t max_count = -1;
  std::vector<std::string> args = options_of(data[0], data[1], &max_count);
  std::string input(reinterpret_cast<const char*>(data + 2), size - 2);
  // At most six numbers: the search grows quickly beyond.
  std::string first_line = input.substr(0, input.find('\n'));
  if (split_at_spaces(first_line).size() > 7) return 0;

  std::optional<std::string> found = searched_lines(run_captured(args, input), data[0] & 4);
  if (!found) return 0;
  std::string line = first_line;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() >= 65536) return 0;
  if (std::optional<Case> c = quick_case(line, data[0] & 1, data[0] & 2, max_count)) {
    std::string expected = reference_text(*c);
    check(*found == expected);
    check_value_searches(*c, data[1], expected);
  }
  return 0;
}
