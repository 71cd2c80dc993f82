/*
 * Runs read_options over a table of argument lists and compares what it returns and what it leaves
 * in Options with the expected outcome. An OptionCase row supplies the arguments and the
 * expectations, the parameterized test body checks one row with a fresh Options, and the
 * instantiation at the end turns the rows into separately named tests.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include "test_names.h"

namespace {

// An aggregate filled by position, so the order of the fields must match the rows below. The
// defaults let a refused row stop after accepted.
struct OptionCase {
  const char* label;
  std::vector<std::string> args;
  bool accepted;
  bool rand_flag = false;
  bool com_flag = false;
  bool help_flag = false;
  // -1 is expected both when no count is given and when "-1" is given, so the two cannot be told
  // apart here.
  int64_t max_count = -1;
};

class ReadOptions : public testing::TestWithParam<OptionCase> {};

TEST_P(ReadOptions, SetsFlagsOrRefuses) {
  const OptionCase& c = GetParam();
  Options options;
  // A mismatch ends the test here, so the fields are not compared after an unexpected refusal.
  ASSERT_EQ(read_options(c.args, &options), c.accepted);
  // After an expected refusal the contents of options are left unchecked.
  if (!c.accepted) return;
  EXPECT_EQ(options.rand_flag, c.rand_flag);
  EXPECT_EQ(options.com_flag, c.com_flag);
  EXPECT_EQ(options.help_flag, c.help_flag);
  EXPECT_EQ(options.max_count, c.max_count);
}

using V = std::vector<std::string>;

// The label becomes the test's name through test_name, and GoogleTest needs those names to be
// distinct within the suite. A single dash before digits is a sign, so "-5" gives -5 while "--5"
// is refused. The range is that of int64_t: 9223372036854775808 is one too many, yet its negative
// is accepted as INT64_MIN. A later count replaces an earlier one, and a bad argument refuses the
// whole list even after "-h".
INSTANTIATE_TEST_SUITE_P(
    Spellings, ReadOptions,
    testing::Values(
        OptionCase{"no arguments", V{}, true, false, false, false, -1},
        OptionCase{"dash r", V{"-r"}, true, true, false, false, -1},
        OptionCase{"capital R", V{"-R"}, true, true, false, false, -1},
        OptionCase{"two dashes r", V{"--r"}, true, true, false, false, -1},
        OptionCase{"slash capital R", V{"/R"}, true, true, false, false, -1},
        OptionCase{"three dashes r", V{"---r"}, false},
        OptionCase{"four dashes r", V{"----r"}, false}, OptionCase{"bare r", V{"r"}, false},
        OptionCase{"joined rc", V{"-rc"}, false},
        OptionCase{"dash c", V{"-c"}, true, false, true, false, -1},
        OptionCase{"slash capital C", V{"/C"}, true, false, true, false, -1},
        OptionCase{"two dashes c", V{"--c"}, true, false, true, false, -1},
        OptionCase{"dash h", V{"-h"}, true, false, false, true, -1},
        OptionCase{"capital H", V{"-H"}, true, false, false, true, -1},
        OptionCase{"slash help", V{"/help"}, true, false, false, true, -1},
        OptionCase{"dash help", V{"-help"}, true, false, false, true, -1},
        OptionCase{"two dashes HELP", V{"--HELP"}, true, false, false, true, -1},
        OptionCase{"dash question", V{"-?"}, true, false, false, true, -1},
        OptionCase{"slash question", V{"/?"}, true, false, false, true, -1},
        OptionCase{"two dashes question", V{"--?"}, true, false, false, true, -1},
        OptionCase{"bare question", V{"?"}, false}, OptionCase{"dash hh", V{"-hh"}, false},
        OptionCase{"dash helphelp", V{"-helphelp"}, false},
        OptionCase{"count", V{"5"}, true, false, false, false, 5},
        OptionCase{"plus count", V{"+5"}, true, false, false, false, 5},
        OptionCase{"negative count", V{"-5"}, true, false, false, false, -5},
        OptionCase{"two dashes count", V{"--5"}, false},
        OptionCase{"zero", V{"0"}, true, false, false, false, 0},
        OptionCase{"minus zero", V{"-0"}, true, false, false, false, 0},
        OptionCase{"above the largest", V{"9223372036854775808"}, false},
        OptionCase{"least", V{"-9223372036854775808"}, true, false, false, false, INT64_MIN},
        OptionCase{"empty", V{""}, false}, OptionCase{"decimal point", V{"1.5"}, false},
        OptionCase{"exponent", V{"1e3"}, false}, OptionCase{"underscore", V{"1_000"}, false},
        OptionCase{"hexadecimal", V{"0x10"}, false}, OptionCase{"inner space", V{"1 2"}, false},
        OptionCase{"last count wins", V{"5", "9"}, true, false, false, false, 9},
        OptionCase{"last count no limit", V{"5", "-1"}, true, false, false, false, -1},
        OptionCase{"repeated options", V{"-r", "-c", "-r", "3"}, true, true, true, false, 3},
        OptionCase{"help then bad", V{"-h", "-x"}, false},
        OptionCase{"bad then help", V{"-x", "-h"}, false}),
    [](const testing::TestParamInfo<OptionCase>& info) { return test_name(info.param.label); });

}  // namespace
