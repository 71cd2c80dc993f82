// The program at a terminal: end of input typed with Ctrl-D does not end
// the closing wait, which waits for Enter again.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "pseudo_terminal.h"

namespace {

class Terminal : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(terminal_.started()); }

  // Reads what the program writes until text has appeared, or some
  // seconds have passed.
  bool wait_for_text(const std::string& text) {
    return terminal_.wait_for_text(text, std::chrono::seconds(20));
  }

  void type(const std::string& keys) { ASSERT_TRUE(terminal_.type(keys)); }

  const std::string& screen() const { return terminal_.screen(); }

  void expect_waiting_for_enter(int status) {
    ASSERT_TRUE(wait_for_text("Please press [enter] key.")) << screen();
    EXPECT_EQ(terminal_.status_after(std::chrono::milliseconds(500)), -1)
        << "the wait ended by itself";
    type("\n");
    EXPECT_EQ(terminal_.status_after(std::chrono::seconds(10)), status);
  }

  PseudoTerminal terminal_{{}};
};

TEST_F(Terminal, EndOfInputAtThePromptStillWaitsForEnter) {
  ASSERT_TRUE(wait_for_text("num1 num2 num3 ... ans:"));
  type("\x04");  // Ctrl-D at the start of a line: end of input
  ASSERT_TRUE(wait_for_text("Three or more numbers are required.")) << screen();
  expect_waiting_for_enter(1);
}

TEST_F(Terminal, LineEndedByEndOfInputThenTheWait) {
  ASSERT_TRUE(wait_for_text("num1 num2 num3 ... ans:"));
  type("1 2 3 6\x04\x04");  // the first Ctrl-D hands the line over, the second ends input
  ASSERT_TRUE(wait_for_text("Calculation complete ****************")) << screen();
  EXPECT_NE(screen().find("1+2+3=6"), std::string::npos);
  expect_waiting_for_enter(0);
}

}  // namespace
