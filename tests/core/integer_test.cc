/*
 * Checks decimal text to int64_t and back, at both ends of the range and on malformed text.
 */
#include "core/integer.h"

#include <gtest/gtest.h>

namespace {

struct Accepted {
  const char* text;
  int64_t value;
};

TEST(ParseInteger, AcceptsSignsZerosAndTheWholeRange) {
  const Accepted cases[] = {
      {"0", 0},
      {"-0", 0},
      {"+0", 0},
      {"7", 7},
      {"+1", 1},
      {"007", 7},
      {"-007", -7},
      {"9223372036854775807", INT64_MAX},
      {"+9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"-9223372036854775807", INT64_MIN + 1},
      {"0000000000000000000000009223372036854775807", INT64_MAX},
  };
  for (const Accepted& c : cases) {
    // No case expects 12345, so a parse that returned true without storing a value would fail.
    int64_t value = 12345;
    EXPECT_TRUE(parse_integer(c.text, &value)) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// A refused text must also leave the caller's value as it was, hence the check for 12345 after
// each failure. The numeric cases include one past each end of the range, and 2^64, which would
// wrap to 0 in 64 bits.
TEST(ParseInteger, RefusesEverythingElse) {
  const char* const cases[] = {
      "",
      "+",
      "-",
      "--1",
      "+-1",
      "1 ",
      " 1",
      "1\t",
      "\t1",
      "1\r",
      "1_0",
      "0x10",
      "1.0",
      "1e3",
      "1.",
      "a",
      "1a",
      "\xd9\xa1",
      "\xef\xbc\x91",  // full-width one
      "9223372036854775808",
      "-9223372036854775809",
      "99999999999999999999",
      "18446744073709551616",
  };
  for (const char* text : cases) {
    int64_t value = 12345;
    EXPECT_FALSE(parse_integer(text, &value)) << "'" << text << "'";
    EXPECT_EQ(value, 12345) << text;
  }
  int64_t value = 0;
  // The explicit length keeps the NUL in the view; built from the pointer alone it would end at
  // "1", a valid number.
  EXPECT_FALSE(parse_integer(std::string_view("1\0", 2), &value));
  EXPECT_FALSE(parse_integer(std::string_view("\0", 1), &value));
}

TEST(IntegerText, PlainDecimal) {
  EXPECT_EQ(integer_text(0), "0");
  EXPECT_EQ(integer_text(-42), "-42");
  EXPECT_EQ(integer_text(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(integer_text(INT64_MAX), "9223372036854775807");
}

}  // namespace
