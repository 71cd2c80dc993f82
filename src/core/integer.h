// The integer syntax shared by the number line and the count option:
// an optional "+" or "-", one or more ASCII digits, nothing else, and a
// value within the signed 64-bit range.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Returns true and sets *value when text is an accepted integer.
bool parse_integer(std::string_view text, int64_t* value);

/// Plain decimal, a leading "-" when negative.
std::string integer_text(int64_t value);
