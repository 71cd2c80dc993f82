// The progress line of a long search, as a user at a terminal sees it:
// shown on the error stream, drawn over itself, erased before each line
// the program writes and when the search ends, so that the screen keeps
// exactly the program's output; and nothing at all where the error stream
// is not a terminal or the environment asks for none.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

namespace {

// Every order of nine numbers, none of which give the answer: about a
// second or two of searching, without a line.
const char kSilentSearch[] = "1 2 3 4 5 6 7 8 9 99999\n";
// Fourteen numbers with one answer, found after some seconds.
const char kOneLateAnswer[] = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 123456789\n";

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
  Screen screen;
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return screen;
  std::string slave_path = ptsname(master);
  char err_path[] = "/tmp/pelloran_progress_XXXXXX";
  int err_fd = mkostemp(err_path, O_CLOEXEC);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int slave = open(slave_path.c_str(), O_RDWR);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(err_to_file ? err_fd : slave, 2);
    unsetenv("CI");
    setenv("TERM", "xterm", 1);
    // One thread, so that the searches last long enough for the line on a
    // machine of any size.
    setenv("PELLORAN_THREADS", "1", 1);
    for (const std::string& entry : env) putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> argv = {const_cast<char*>(PELLORAN_BINARY)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(PELLORAN_BINARY, argv.data());
    _exit(127);
  }
  bool typed = false;
  bool answered = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buffer[4096];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // the program has ended and closed the terminal
      screen.bytes.append(buffer, n);
    }
    // The numbers are typed once the prompt is on the screen, as a user
    // types them: the terminal's echo of them then comes after it, where
    // typed ahead it could come before the program's first words.
    if (!typed && screen.bytes.find(kPrompt) != std::string::npos) {
      typed = write(master, input.data(), input.size()) == static_cast<ssize_t>(input.size());
      if (!typed) break;
    }
    if (!answered && screen.bytes.find("Please press [enter] key.") != std::string::npos) {
      answered = write(master, "\n", 1) == 1;
    }
  }
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) != pid) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  screen.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  close(master);
  char buffer[4096];
  lseek(err_fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(err_fd, buffer, sizeof buffer)) > 0;) screen.err.append(buffer, n);
  close(err_fd);
  unlink(err_path);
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
  for (const char* input : {kSilentSearch, kOneLateAnswer}) {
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
