// End-to-end: standard input through real pipes and files, at its edges.
#include <gtest/gtest.h>

#include "transcript.h"

namespace {

const std::string kTypical = search_screen({"1+2+3=6", "1×2×3=6"});
const std::string kTooFew = failure_screen("Three or more numbers are required.");
const std::string kNotNumeric = failure_screen("Not numeric error");

// A number line of exactly length bytes before its line feed: 1 2 3 6 with
// the first number padded by leading zeros.
std::string padded_line(size_t length) {
  std::string tail = "1 2 3 6";
  return std::string(length - tail.size(), '0') + tail;
}

// The same input through a pipe and from a file gives the same run.
void expect_run_both_ways(const std::string& input, const std::string& out, int status) {
  expect_run(run_pelloran_piped({}, input), out, status);
  expect_run(run_pelloran({}, input), out, status);
}

TEST(StandardInput, ClosedAtOnce) {
  Transcript t = run_pelloran_piped({}, "");
  expect_run(t, kTooFew, 1);
}

TEST(StandardInput, DevNull) {
  Transcript t = run_pelloran_from({}, "/dev/null");
  expect_run(t, kTooFew, 1);
}

// The final wait meets the end of the input and the run ends at once.
TEST(StandardInput, ClosingWaitMeetsEndOfInput) {
  for (const char* input : {"1 2 3 6\n", "1 2 3 6"}) expect_run_both_ways(input, kTypical, 0);
}

// The wait takes the empty line and leaves what follows it unread.
TEST(StandardInput, ClosingWaitTakesOneLine) {
  Transcript t = run_pelloran_then_cat({}, "1 2 3 6\n\nanything after\n");
  expect_run(t, kTypical + "anything after\n", 0);
  Transcript help = run_pelloran_then_cat({"-h"}, "x\nleft\n");
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.ends_with(std::string(kClosing) + "left\n")) << help.out;
}

TEST(StandardInput, ControlBytesInsideAField) {
  for (const std::string& input :
       {std::string("1 2\0 3 6\n", 9), std::string("1 2\x01 3 6\n"), std::string("1 \x7f 3 6\n"),
        std::string("1 2 3 6\x0b\n"), std::string("1 2 3\r\r\n"),
        std::string("\xef\xbb\xbf"
                    "1 2 3 6\n")}) {
    Transcript t = run_pelloran_piped({}, input);
    expect_run(t, kNotNumeric, 1);
  }
}

TEST(StandardInput, NulAfterTheLineIsNotRead) {
  Transcript t = run_pelloran_piped({}, std::string("1 2 3 6\n\0\0\0", 11));
  expect_run(t, kTypical, 0);
}

TEST(StandardInput, LongestLineIsReadWhole) {
  expect_run_both_ways(padded_line(65535) + "\nmore\n", kTypical, 0);
  // A carriage return counts toward the limit and is then dropped.
  Transcript crlf = run_pelloran_piped({}, padded_line(65534) + "\r\n");
  expect_run(crlf, kTypical, 0);
}

// 65,536 bytes without a line feed read as the empty line; the closing wait
// then reads on inside the rest of that line and ends at its line feed.
TEST(StandardInput, OverLongLineReadsAsEmpty) {
  expect_run_both_ways(padded_line(65536) + "\n1 2 3 6\n", kTooFew, 1);
  Transcript last_line = run_pelloran_piped({}, padded_line(65536));
  expect_run(last_line, kTooFew, 1);
  Transcript longest_last_line = run_pelloran_piped({}, padded_line(65535));
  expect_run(longest_last_line, kTypical, 0);
}

}  // namespace
