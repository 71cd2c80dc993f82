// End-to-end: the built program, its standard input and its whole output.
#include <gtest/gtest.h>

#include "test_names.h"
#include "transcript.h"

namespace {

// Each row of the tables below is one whole run of the program: the arguments, the bytes on
// standard input, and the exact output and exit status expected back. A single parameterized test
// body runs the rows of all three tables, which cover the number line, the options and the order
// of the numbers. Expected output is put together from shared pieces such as search_screen and
// failure_screen, so a row spells out just what is particular to it, and a change to a shared
// piece reaches each row that uses it.
struct RunCase {
  const char* name;
  // One entry per argument: {"-r", "1"} passes two, and {""} passes one empty argument, which is
  // not the same as none.
  std::vector<std::string> args;
  // Given as it stands, so a row writes its own line feed; leaving it out is a case in itself.
  std::string input;
  // The whole text from banner to closing, not just the result lines.
  std::string out;
  // In these tables 0 goes with help and with a finished search, even one that found nothing; 1
  // goes with refused options or numbers.
  int status;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failing row would be shown as raw bytes.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest accepts only letters, digits and underscores here, and row names hold spaces and
// dashes, so they go through test_name. Two rows of one table must not come out with the same
// name.
std::string name_of_row(const testing::TestParamInfo<RunCase>& info) {
  return test_name(info.param.name);
}

// Each table adds its own prefix to the suite name, so equal row names in different tables do not
// clash.
class Transcripts : public testing::TestWithParam<RunCase> {};

TEST_P(Transcripts, WholeOutputAndStatus) {
  const RunCase& c = GetParam();
  // The run sits inside the lambda, so each call starts the program afresh. One out and one status
  // serve for whatever thread count is in force: the order of the result lines must not depend on
  // how the work is shared.
  with_each_thread_count([&c] { expect_run(run_pelloran(c.args, c.input), c.out, c.status); });
}

const std::string kBannerPrompt = std::string(kBanner) + kPrompt;
// Unlike the option error, this screen holds the prompt, because the count is known only after a
// line has been read. The rows put the limit at 16 numbers in typed order and at 15 with -r.
const std::string kTooMany = std::string(kBanner) + kPrompt + "Too many numbers.\n" + kClosing;

// The count leaves out the answer: numbers_line(3, "1", "3") gives "1 1 1 3" and a line feed, so a
// row for 16 numbers has 17 fields.
std::string numbers_line(int count, const char* value, const char* ans) {
  std::string line;
  for (int i = 0; i < count; ++i) line += std::string(value) + " ";
  return line + ans + "\n";
}

// The last field is the answer: 1 2 3 6 asks for 6 from 1, 2 and 3. The number of fields is judged
// before their text, so "a b" is too few while "1 x 3" is not numeric. Result lines stand in
// search order, one grouping after another. Arithmetic is in doubles: 1÷3×3 comes back to exactly
// 1 but 1÷49×49 falls just short, so the 1 49 49 row has one line fewer than 1 3 3.
INSTANTIATE_TEST_SUITE_P(
    NumberLine, Transcripts,
    testing::Values(
        RunCase{"typical", {}, "1 2 3 6\n", search_screen({"1+2+3=6", "1×2×3=6"}), 0},
        RunCase{"crlf", {}, "1 2 3 6\r\n", search_screen({"1+2+3=6", "1×2×3=6"}), 0},
        RunCase{"no line feed", {}, "1 2 3 6", search_screen({"1+2+3=6", "1×2×3=6"}), 0},
        RunCase{"three fields", {}, "1 2 3\n", search_screen({"1+2=3"}), 0},
        RunCase{"spelled numbers", {}, "+7 007 14\n", search_screen({"7+7=14"}), 0},
        RunCase{"minus zero", {}, "-0 5 -0\n", search_screen({"0×5=0", "0÷5=0"}), 0},
        RunCase{"negatives", {}, "-3 5 2 4\n", search_screen({"(-3)+5+2=4", "((-3)+5)×2=4"}), 0},
        RunCase{"negative answer", {}, "1 4 -3\n", search_screen({"1-4=-3"}), 0},
        RunCase{"division by zero dropped", {}, "5 0 0\n", search_screen({"5×0=0"}), 0},
        RunCase{
            "1 49 49",
            {},
            "1 49 49 1\n",
            search_screen({"1+49-49=1", "1-49+49=1", "1×49÷49=1", "1-(49-49)=1", "1÷(49÷49)=1"}),
            0},
        RunCase{
            "1 3 3",
            {},
            "1 3 3 1\n",
            search_screen({"1+3-3=1", "1-3+3=1", "1×3÷3=1", "1÷3×3=1", "1-(3-3)=1", "1÷(3÷3)=1"}),
            0},
        RunCase{"nothing matches", {}, "1 1 1 100\n", search_screen({}), 0},
        RunCase{"empty line", {}, "\n", failure_screen("Three or more numbers are required."), 1},
        RunCase{"carriage return only",
                {},
                "\r\n",
                failure_screen("Three or more numbers are required."),
                1},
        RunCase{"end of input", {}, "", failure_screen("Three or more numbers are required."), 1},
        RunCase{
            "two numbers", {}, "1 2\n", failure_screen("Three or more numbers are required."), 1},
        RunCase{"two words", {}, "a b\n", failure_screen("Three or more numbers are required."), 1},
        RunCase{"bad answer", {}, "1 2 x\n", failure_screen("Not numeric error"), 1},
        RunCase{"bad number", {}, "1 x 3\n", failure_screen("Not numeric error"), 1},
        RunCase{"double space", {}, "1  2 3\n", failure_screen("Not numeric error"), 1},
        RunCase{"leading space", {}, " 1 2 3\n", failure_screen("Not numeric error"), 1},
        RunCase{"trailing space", {}, "1 2 3 \n", failure_screen("Not numeric error"), 1},
        RunCase{"tab", {}, "1\t2 3 4\n", failure_screen("Not numeric error"), 1},
        RunCase{"carriage return inside", {}, "1 2\r 3\n", failure_screen("Not numeric error"), 1},
        RunCase{"largest",
                {},
                "9223372036854775807 0 9223372036854775807\n",
                search_screen({"9223372036854775807+0=9223372036854775807",
                               "9223372036854775807-0=9223372036854775807"}),
                0},
        RunCase{"above largest",
                {},
                "9223372036854775808 0 0\n",
                failure_screen("Not numeric error"),
                1},
        RunCase{"least",
                {},
                "-9223372036854775808 1 -9223372036854775808\n",
                // -2^63 ± 1 rounds back to -2^63 in doubles.
                search_screen({"(-9223372036854775808)+1=-9223372036854775808",
                               "(-9223372036854775808)-1=-9223372036854775808",
                               "(-9223372036854775808)×1=-9223372036854775808",
                               "(-9223372036854775808)÷1=-9223372036854775808"}),
                0},
        RunCase{"below least",
                {},
                "-9223372036854775809 1 1\n",
                failure_screen("Not numeric error"),
                1},
        RunCase{"over-long line then more input",
                {},
                std::string(70000, '1') + "\n1 2 3\n",
                failure_screen("Three or more numbers are required."),
                1},
        RunCase{"16 numbers pass", {"0"}, numbers_line(16, "1", "16"), search_screen({}), 0},
        RunCase{"16 numbers with -r", {"-r"}, numbers_line(16, "1", "16"), kTooMany, 1},
        RunCase{"17 numbers", {}, numbers_line(17, "1", "17"), kTooMany, 1},
        RunCase{"17 numbers with -r", {"-r"}, numbers_line(17, "1", "17"), kTooMany, 1}),
    name_of_row);

// Written out in full, tabs included, so any change to the help text must be repeated here.
const char kHelp[] =
    "Command line option\n"
    "\"-h\"\t:\tShow help (this option)\n"
    "\"-r\"\t:\tRandomize the order of the parameters\n"
    "\"-c\"\t:\tMake the operator suitable for the computer\n"
    "number\t:\tMaximum number of candidates\n";

// Neither this screen nor the next holds the prompt: options are settled before a number line is
// asked for, and a row with a bad option gets no results even when its input is a good line.
const std::string kHelpScreen = std::string(kBanner) + kHelp + kClosing;
const std::string kOptionError = std::string(kBanner) + "Command line option error\n" + kClosing;

// All options are read before one takes effect: -h beside valid options wins, but beside -x it is
// an error in either order. A number sets the limit, a later number replaces an earlier one, and a
// negative one lifts the limit. The limit keeps the first lines in search order: 8 2 2 2 gives
// four lines without one, only 8÷2-2=2 with limit 1, and none with limit 0, still with status 0.
INSTANTIATE_TEST_SUITE_P(
    Options, Transcripts,
    testing::Values(RunCase{"help", {"-h"}, "", kHelpScreen, 0},
                    RunCase{"help long", {"--HELP"}, "\n", kHelpScreen, 0},
                    RunCase{"help question", {"/?"}, "", kHelpScreen, 0},
                    RunCase{"help with others", {"-r", "-c", "5", "-h"}, "", kHelpScreen, 0},
                    RunCase{"help then bad", {"-h", "-x"}, "", kOptionError, 1},
                    RunCase{"bad then help", {"-x", "-h"}, "", kOptionError, 1},
                    RunCase{"joined", {"-rc"}, "1 2 3 6\n", kOptionError, 1},
                    RunCase{"empty argument", {""}, "1 2 3 6\n", kOptionError, 1},
                    RunCase{"computer glyphs",
                            {"-c"},
                            "8 2 2 2\n",
                            search_screen({"8/2-2=2", "8/2/2=2", "8/(2+2)=2", "8/2*2=2"}),
                            0},
                    RunCase{"limit 0", {"0"}, "8 2 2 2\n", search_screen({}), 0},
                    RunCase{"limit 1", {"1"}, "8 2 2 2\n", search_screen({"8÷2-2=2"}), 0},
                    RunCase{
                        "limit 2", {"+2"}, "8 2 2 2\n", search_screen({"8÷2-2=2", "8÷2÷2=2"}), 0},
                    RunCase{"no limit",
                            {"-5"},
                            "8 2 2 2\n",
                            search_screen({"8÷2-2=2", "8÷2÷2=2", "8÷(2+2)=2", "8÷2×2=2"}),
                            0},
                    RunCase{"last number wins",
                            {"1", "-1"},
                            "8 2 2 2\n",
                            search_screen({"8÷2-2=2", "8÷2÷2=2", "8÷(2+2)=2", "8÷2×2=2"}),
                            0}),
    name_of_row);

// With -r the orders start from the sorted one, not the typed one, and the answer keeps its place.
// The limit counts over the whole run, so 1 2 3 6 with limit 1 stops at 1+2+3 and never reaches
// 1+3+2. The long rows need their limit of 1: fifteen numbers have 2,674,440 groupings with 4^14
// operator rows each, and the search can end early only because the very first formula, all +,
// gives the answer.
INSTANTIATE_TEST_SUITE_P(
    Arrangements, Transcripts,
    testing::Values(RunCase{"two numbers reversed", {"-r"}, "5 3 2\n", search_screen({"5-3=2"}), 0},
                    // 1 1 2, 1 2 1 and 2 1 1, each once, in that order.
                    RunCase{"repeats searched once",
                            {"-r"},
                            "1 2 1 0\n",
                            search_screen({"1+1-2=0", "(1-1)×2=0", "(1-1)÷2=0", "1-2+1=0",
                                           "1-(2-1)=0", "2-1-1=0", "2-(1+1)=0", "2×(1-1)=0"}),
                            0},
                    RunCase{"typed order only",
                            {},
                            "3 1 2 6\n",
                            search_screen({"3+1+2=6", "3×1×2=6", "3÷1×2=6", "3÷(1÷2)=6"}),
                            0},
                    RunCase{"limit used up in first arrangement",
                            {"-r", "1"},
                            "1 2 3 6\n",
                            search_screen({"1+2+3=6"}),
                            0},
                    // Fifteen numbers give item-number bounds above 2^53, inexact; the
                    // typed order is searched all the same.
                    RunCase{"fifteen numbers in typed order",
                            {"1"},
                            "15 14 13 12 11 10 9 8 7 6 5 4 3 2 1 120\n",
                            search_screen({"15+14+13+12+11+10+9+8+7+6+5+4+3+2+1=120"}),
                            0},
                    RunCase{"sixteen ones with limit",
                            {"1"},
                            numbers_line(16, "1", "16"),
                            search_screen({"1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1=16"}),
                            0},
                    RunCase{"fifteen ones with -r and limit",
                            {"-r", "1"},
                            numbers_line(15, "1", "15"),
                            search_screen({"1+1+1+1+1+1+1+1+1+1+1+1+1+1+1=15"}),
                            0}),
    name_of_row);

}  // namespace
