// The progress line of a long search, as a user at a terminal sees it:
// shown on the error stream, drawn over itself, erased before each line
// the program writes and when the search ends, so that the screen keeps
// exactly the program's output; and nothing at all where the error stream
// is not a terminal or the environment asks for none.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "pseudo_terminal.h"

namespace {

// Every order of nine numbers, none of which give the answer: about a
// second or two of searching, without a line.
const char kSilentSearch[] = "1 2 3 4 5 6 7 8 9 99999\n";
// Fourteen numbers with a few answers, the first found after some
// seconds on one thread (1..14 with one answer now takes about one).
const char kLateAnswers[] = "37 82 15 64 23 91 48 7 56 29 73 11 5 3 123456789\n";

// The end of what the program writes before it reads the numbers.
const char kPrompt[] = "num1 num2 num3 ... ans:\r\n\r\n";

struct Screen {
  std::string bytes;  ///< all the terminal received
  std::string err;    ///< the error stream, where it was a file
  int status = -1;
};

// Runs the program at a terminal: standard input and output on it, and
// the error stream too unless err_to_file. env entries are NAME=value;
// CI is cleared first, as a user's shell has it.
Screen run_at_terminal(const std::vector<std::string>& args, const std::string& input,
                       const std::vector<std::string>& env, bool err_to_file = false) {
  auto set_environment = [&env] {
    unsetenv("CI");
    setenv("TERM", "xterm", 1);
    // One thread, so that the searches last long enough for the line on a
    // machine of any size.
    setenv("PELLORAN_THREADS", "1", 1);
    for (const std::string& entry : env) putenv(const_cast<char*>(entry.c_str()));
  };
  PseudoTerminal terminal(args, set_environment, err_to_file);
  bool typed = false;
  bool answered = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (terminal.started() && std::chrono::steady_clock::now() < deadline) {
    // False once the program has ended and closed the terminal.
    if (!terminal.read_for(std::chrono::milliseconds(100))) break;
    // The numbers are typed once the prompt is on the screen, as a user
    // types them: the terminal's echo of them then comes after it, where
    // typed ahead it could come before the program's first words.
    if (!typed && terminal.screen().find(kPrompt) != std::string::npos) {
      typed = terminal.type(input);
      if (!typed) break;
    }
    if (!answered && terminal.screen().find("Please press [enter] key.") != std::string::npos) {
      answered = terminal.type("\n");
    }
  }
  Screen screen;
  screen.status = terminal.stop();
  screen.bytes = terminal.screen();
  screen.err = terminal.err();
  return screen;
}

const std::regex kDrawn("\r\x1b\\[K *[0-9]+% [0-9:]+ elapsed, [^\r\n\x1b]*");
const std::regex kErase("\r\x1b\\[K");

// The screen with the line's every drawing and erasing taken out.
std::string without_line(const std::string& bytes) {
  return std::regex_replace(std::regex_replace(bytes, kDrawn, ""), kErase, "");
}

// Every drawing of the line is followed by another drawing or an erase,
// never by a byte of the program's own output.
void expect_always_erased(const std::string& bytes) {
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), kDrawn);
       it != std::sregex_iterator(); ++it) {
    size_t after = it->position() + it->length();
    EXPECT_EQ(bytes.compare(after, 4, "\r\x1b[K"), 0)
        << "after the line: " << bytes.substr(after, 40);
  }
}

TEST(ProgressLine, ShownAtATerminalAndErasedBeforeEveryWrite) {
  for (const char* input : {kSilentSearch, kLateAnswers}) {
    std::vector<std::string> args;
    if (input == kSilentSearch) args.push_back("-r");
    Screen with_line = run_at_terminal(args, input, {});
    Screen without = run_at_terminal(args, input, {"PELLORAN_PROGRESS=0"});
    EXPECT_EQ(with_line.status, 0);
    EXPECT_TRUE(std::regex_search(with_line.bytes, kDrawn)) << with_line.bytes;
    expect_always_erased(with_line.bytes);
    EXPECT_EQ(without_line(with_line.bytes), without.bytes);
    EXPECT_FALSE(std::regex_search(without.bytes, kErase)) << without.bytes;
  }
}

TEST(ProgressLine, NothingOnTheErrorStreamElsewhere) {
  struct Row {
    std::vector<std::string> env;
    bool err_to_file;
  };
  const Row rows[] = {
      {{}, true},  // a file, though the output is a terminal
      {{"TERM=dumb"}, false},
      {{"CI=true"}, false},
      {{"PELLORAN_PROGRESS=0"}, false},
  };
  for (const Row& row : rows) {
    Screen screen = run_at_terminal({"-r"}, kSilentSearch, row.env, row.err_to_file);
    EXPECT_EQ(screen.status, 0);
    EXPECT_EQ(screen.err, "");
    EXPECT_FALSE(std::regex_search(screen.bytes, kErase)) << screen.bytes;
    EXPECT_NE(screen.bytes.find("Calculation complete"), std::string::npos);
  }
}

}  // namespace
