/*
 * Runs the option reader over a table of argument lists and compares the outcome with the expected
 * one. Each row becomes its own test: the reader must first agree on accepting or refusing the
 * list, and for accepted lists the three flags and the count must then all match.
 */
#include "options.h"

#include <gtest/gtest.h>

namespace {

struct OptionCase {
  std::vector<std::string> args;
  // When false, the fields below are not compared, so refused rows leave them out.
  bool accepted;
  bool rand_flag = false;
  bool com_flag = false;
  bool help_flag = false;
  // An explicit -1 gives the same value as no count at all.
  int64_t max_count = -1;
};

class ReadOptions : public testing::TestWithParam<OptionCase> {};

TEST_P(ReadOptions, SetsFlagsOrRefuses) {
  const OptionCase& c = GetParam();
  // Starts fresh for each row, so settings the arguments leave alone are compared at their
  // defaults; the empty list checks just those.
  Options options;
  ASSERT_EQ(read_options(c.args, &options), c.accepted);
  // What a refused list leaves in the options is not checked.
  if (!c.accepted) return;
  EXPECT_EQ(options.rand_flag, c.rand_flag);
  EXPECT_EQ(options.com_flag, c.com_flag);
  EXPECT_EQ(options.help_flag, c.help_flag);
  EXPECT_EQ(options.max_count, c.max_count);
}

using V = std::vector<std::string>;

// A single sign makes a number a count, so -5 is accepted as -5 while --5 is refused. The range is
// that of int64_t: 9223372036854775808 is one above the maximum and refused, but its negative is
// exactly INT64_MIN. With several counts the last wins, so 5 then 9 gives 9, and repeated flags do
// no harm. An unknown option refuses the whole list, whether it comes before or after -h.
INSTANTIATE_TEST_SUITE_P(
    Spellings, ReadOptions,
    testing::Values(OptionCase{V{}, true, false, false, false, -1},
                    OptionCase{V{"-r"}, true, true, false, false, -1},
                    OptionCase{V{"-R"}, true, true, false, false, -1},
                    OptionCase{V{"--r"}, true, true, false, false, -1},
                    OptionCase{V{"/R"}, true, true, false, false, -1}, OptionCase{V{"---r"}, false},
                    OptionCase{V{"----r"}, false}, OptionCase{V{"r"}, false},
                    OptionCase{V{"-rc"}, false}, OptionCase{V{"-c"}, true, false, true, false, -1},
                    OptionCase{V{"/C"}, true, false, true, false, -1},
                    OptionCase{V{"--c"}, true, false, true, false, -1},
                    OptionCase{V{"-h"}, true, false, false, true, -1},
                    OptionCase{V{"-H"}, true, false, false, true, -1},
                    OptionCase{V{"/help"}, true, false, false, true, -1},
                    OptionCase{V{"-help"}, true, false, false, true, -1},
                    OptionCase{V{"--HELP"}, true, false, false, true, -1},
                    OptionCase{V{"-?"}, true, false, false, true, -1},
                    OptionCase{V{"/?"}, true, false, false, true, -1},
                    OptionCase{V{"--?"}, true, false, false, true, -1}, OptionCase{V{"?"}, false},
                    OptionCase{V{"-hh"}, false}, OptionCase{V{"-helphelp"}, false},
                    OptionCase{V{"5"}, true, false, false, false, 5},
                    OptionCase{V{"+5"}, true, false, false, false, 5},
                    OptionCase{V{"-5"}, true, false, false, false, -5}, OptionCase{V{"--5"}, false},
                    OptionCase{V{"0"}, true, false, false, false, 0},
                    OptionCase{V{"-0"}, true, false, false, false, 0},
                    OptionCase{V{"9223372036854775808"}, false},
                    OptionCase{V{"-9223372036854775808"}, true, false, false, false, INT64_MIN},
                    OptionCase{V{""}, false}, OptionCase{V{"1.5"}, false},
                    OptionCase{V{"1e3"}, false}, OptionCase{V{"1_000"}, false},
                    OptionCase{V{"0x10"}, false}, OptionCase{V{"1 2"}, false},
                    OptionCase{V{"5", "9"}, true, false, false, false, 9},
                    OptionCase{V{"5", "-1"}, true, false, false, false, -1},
                    OptionCase{V{"-r", "-c", "-r", "3"}, true, true, true, false, 3},
                    OptionCase{V{"-h", "-x"}, false}, OptionCase{V{"-x", "-h"}, false}));

}  // namespace
