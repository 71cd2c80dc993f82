// The program at a terminal: end of input typed with Ctrl-D does not end
// the closing wait, which waits for Enter again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

class Terminal : public testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    std::string slave_path = ptsname(master_);
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      int slave = open(slave_path.c_str(), O_RDWR);  // becomes the controlling terminal
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      execl(PELLORAN_BINARY, PELLORAN_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  void TearDown() override {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }

  // Reads what the program writes until text has appeared, or a few
  // seconds have passed.
  bool wait_for_text(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (screen_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[1024];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      screen_.append(buffer, n);
    }
    return true;
  }

  void type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // The exit status once the program has ended, -1 if it is still running
  // after the given time.
  int status_after(std::chrono::milliseconds time) {
    auto deadline = std::chrono::steady_clock::now() + time;
    do {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      }
      usleep(10000);
    } while (std::chrono::steady_clock::now() < deadline);
    return -1;
  }

  void expect_waiting_for_enter(int status) {
    ASSERT_TRUE(wait_for_text("Please press [enter] key.")) << screen_;
    EXPECT_EQ(status_after(std::chrono::milliseconds(500)), -1) << "the wait ended by itself";
    type("\n");
    EXPECT_EQ(status_after(std::chrono::seconds(10)), status);
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::string screen_;
};

TEST_F(Terminal, EndOfInputAtThePromptStillWaitsForEnter) {
  ASSERT_TRUE(wait_for_text("num1 num2 num3 ... ans:"));
  type("\x04");  // Ctrl-D at the start of a line: end of input
  ASSERT_TRUE(wait_for_text("Three or more numbers are required.")) << screen_;
  expect_waiting_for_enter(1);
}

TEST_F(Terminal, LineEndedByEndOfInputThenTheWait) {
  ASSERT_TRUE(wait_for_text("num1 num2 num3 ... ans:"));
  type("1 2 3 6\x04\x04");  // the first Ctrl-D hands the line over, the second ends input
  ASSERT_TRUE(wait_for_text("Calculation complete ****************")) << screen_;
  EXPECT_NE(screen_.find("1+2+3=6"), std::string::npos);
  expect_waiting_for_enter(0);
}

}  // namespace
