// Fuzzes the option reader: the input, cut at NUL bytes, is the argument
// list. Every argument is checked against the list of accepted spellings,
// written out here independently of the reader's replacement passes.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/integer.h"
#include "app/options.h"

namespace {

void check(bool property) {
  // Trapping kills the process, so the fuzzer keeps the input as a crash; unlike assert, the check
  // stays in force under NDEBUG.
  if (!property) __builtin_trap();
}

std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

const std::set<std::string> kRand = {"/r", "-r", "--r"};
const std::set<std::string> kCom = {"/c", "-c", "--c"};
const std::set<std::string> kHelp = {"/h",     "-h", "--h", "/help", "-help",
                                     "--help", "/?", "-?",  "--?"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Starts with one empty argument, so the list is never empty: empty input gives one empty
  // argument, and the bytes a, NUL, b give two arguments.
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back().push_back(static_cast<char>(data[i]));
    }
  }
  if (args.size() > 16) return 0;

  Options expected;
  bool all_valid = true;
  for (const std::string& arg : args) {
    // Only the flag spellings ignore case; the number is parsed from the argument as it came.
    std::string folded = lower(arg);
    int64_t number;
    if (kRand.count(folded)) {
      expected.rand_flag = true;
    } else if (kCom.count(folded)) {
      expected.com_flag = true;
    } else if (kHelp.count(folded)) {
      expected.help_flag = true;
    } else if (parse_integer(arg, &number)) {
      // A later count replaces an earlier one, so 5 then 7 expects 7.
      expected.max_count = number;
    } else {
      all_valid = false;
      // What expected holds by now no longer matters, since the fields are compared only after the
      // reader accepts.
      break;
    }
  }

  Options options;
  bool accepted = read_options(args, &options);
  check(accepted == all_valid);
  if (accepted) {
    check(options.rand_flag == expected.rand_flag);
    check(options.com_flag == expected.com_flag);
    check(options.help_flag == expected.help_flag);
    check(options.max_count == expected.max_count);
  }
  return 0;
}
