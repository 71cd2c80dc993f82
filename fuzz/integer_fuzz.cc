// Fuzzes the integer syntax of the number line and the count option against
// an independent reading: an accepted field has the syntax and prints back
// as the same number in plain decimal; a refused one breaks the syntax or
// the range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/integer.h"

namespace {

void check(bool property) {
  if (!property) __builtin_trap();
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int64_t value = 0;
  bool accepted = parse_integer(text, &value);

  bool negative = !text.empty() && text[0] == '-';
  std::string_view digits = text;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) digits.remove_prefix(1);
  if (!all_digits(digits)) {
    check(!accepted);
    return 0;
  }
  while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
  std::string_view limit = negative ? "9223372036854775808" : "9223372036854775807";
  bool in_range =
      digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit);
  check(accepted == in_range);
  if (accepted) {
    std::string expected = (negative && digits != "0") ? "-" : "";
    expected += digits;
    check(integer_text(value) == expected);
  }
  return 0;
}
