#include "core/integer.h"

bool parse_integer(std::string_view text, int64_t* value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  // Accumulate toward the negative side, which holds one more value than the
  // positive side, so that -9223372036854775808 needs no special case.
  int64_t total = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    int digit = c - '0';
    if (total < (INT64_MIN + digit) / 10) return false;
    total = total * 10 - digit;
  }
  if (!negative) {
    if (total == INT64_MIN) return false;
    total = -total;
  }
  *value = total;
  return true;
}

std::string integer_text(int64_t value) { return std::to_string(value); }
