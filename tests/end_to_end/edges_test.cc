// End-to-end runs at the edges of the platform: standard output that can
// no longer be written, and memory running out. End of input typed at a
// terminal: terminal_test.cc.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "transcript.h"

namespace {

// Every order of twelve numbers under -r and a count limit far out of
// reach: the search runs for days and starts exhaustive, printing at once.
const char kLongSearch[] = "1 2 3 4 5 6 7 8 9 10 11 12 100\n";
const std::vector<const char*> kLongSearchOptions = {"-r", "999999999999"};

struct Ended {
  int status;       ///< exit status, or -1 when ended by a signal
  int signal;       ///< the signal that ended it, or 0
  std::string err;  ///< what it wrote to the error stream
  double seconds;   ///< from start to end
};

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

// How the program is started: its arguments, and what the child sets up
// before it starts, so that nothing of one test stays set for the next.
struct Launch {
  std::vector<const char*> options = kLongSearchOptions;
  void (*setup)() = nullptr;
  const char* threads = nullptr;  ///< PELLORAN_THREADS, where given
  rlim_t address_space = 0;       ///< a limit, with an alarm, where given
};

// The long search never ends by itself: a limit that leaves enough
// memory would run on, so the alarm ends it as a failure instead.
void set_up_child(const Launch& launch) {
  if (launch.setup) launch.setup();
  if (launch.threads) setenv("PELLORAN_THREADS", launch.threads, 1);
  if (launch.address_space != 0) {
    rlimit limit{launch.address_space, launch.address_space};
    setrlimit(RLIMIT_AS, &limit);
    alarm(120);
  }
}

// Starts the program as launched, standard input from a file holding
// input and standard output on out_fd (closed when out_fd is -1). Every
// descriptor of the test is opened close-on-exec, so that the program
// holds no end of a pipe but its own.
pid_t start(const std::string& input, int out_fd, int err_fd, const Launch& launch) {
  char in_path[] = "/tmp/pelloran_edges_XXXXXX";
  int in_fd = mkostemp(in_path, O_CLOEXEC);
  if (write(in_fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) return -1;
  lseek(in_fd, 0, SEEK_SET);
  unlink(in_path);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in_fd, 0);
    if (out_fd < 0) {
      close(1);
    } else {
      dup2(out_fd, 1);
    }
    dup2(err_fd, 2);
    set_up_child(launch);
    std::vector<char*> argv = {const_cast<char*>(PELLORAN_BINARY)};
    for (const char* option : launch.options) argv.push_back(const_cast<char*>(option));
    argv.push_back(nullptr);
    execv(PELLORAN_BINARY, argv.data());
    _exit(127);
  }
  close(in_fd);
  return pid;
}

Ended wait_for(pid_t pid, int err_read_fd, std::chrono::steady_clock::time_point began) {
  int status = 0;
  waitpid(pid, &status, 0);
  Ended ended{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
              WIFSIGNALED(status) ? WTERMSIG(status) : 0, read_all(err_read_fd),
              std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count()};
  close(err_read_fd);
  return ended;
}

// Runs the program on kLongSearch with standard output on out_fd.
Ended run_with_output(int out_fd, void (*setup)() = nullptr) {
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) return {-2, 0, "", 0};
  auto began = std::chrono::steady_clock::now();
  pid_t pid = start(kLongSearch, out_fd, err[1], {.setup = setup});
  close(err[1]);
  return wait_for(pid, err[0], began);
}

void ignore_sigpipe() { signal(SIGPIPE, SIG_IGN); }
void default_sigpipe() { signal(SIGPIPE, SIG_DFL); }

// A stop well within this shows that the search did not run on.
const double kPromptStop = 10.0;

TEST(LostOutput, FullDisk) {
  int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  Ended ended = run_with_output(full);
  close(full);
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.err, "pelloran: standard output: No space left on device\n");
  EXPECT_LT(ended.seconds, kPromptStop);
}

TEST(LostOutput, ClosedStandardOutput) {
  Ended ended = run_with_output(-1);
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.err, "pelloran: standard output: Bad file descriptor\n");
  EXPECT_LT(ended.seconds, kPromptStop);
}

// The reader goes away in the middle of the search, once it has read the
// text.
Ended run_with_reader_leaving(const Launch& launch, const std::string& input = kLongSearch,
                              const std::string& text = "=100\n") {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return {-2, 0, "", 0};
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) return {-2, 0, "", 0};
  pid_t pid = start(input, out[1], err[1], launch);
  close(out[1]);
  close(err[1]);
  std::string seen;
  char buffer[4096];
  while (seen.find(text) == std::string::npos) {
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, n);
  }
  close(out[0]);
  Ended ended = wait_for(pid, err[0], std::chrono::steady_clock::now());
  EXPECT_NE(seen.find(text), std::string::npos) << "the reader saw " << text;
  return ended;
}

TEST(LostOutput, ReaderGoneWithBrokenPipesIgnored) {
  Ended ended = run_with_reader_leaving({.setup = ignore_sigpipe});
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.err, "pelloran: standard output: Broken pipe\n");
  EXPECT_LT(ended.seconds, kPromptStop);
}

TEST(LostOutput, ReaderGoneEndsTheProcessAsForAnyTool) {
  Ended ended = run_with_reader_leaving({.setup = default_sigpipe});
  EXPECT_EQ(ended.signal, SIGPIPE);
  EXPECT_EQ(ended.err, "");
}

// Every order of ten numbers with no answer: a minute or more of searching
// without a line.
const char kSilentSearch[] = "1 2 3 4 5 6 7 8 9 10 99999\n";

// The reader goes while the search writes nothing: the run ends as soon
// as it would at its next write, not once the search is over.
TEST(LostOutput, ReaderGoneWhileTheSearchIsSilent) {
  struct Row {
    void (*setup)();
    int status;
    int signal;
    const char* err;
  };
  const Row rows[] = {
      {default_sigpipe, -1, SIGPIPE, ""},
      {ignore_sigpipe, 1, 0, "pelloran: standard output: Broken pipe\n"},
  };
  for (const Row& row : rows) {
    Ended ended = run_with_reader_leaving({.options = {"-r"}, .setup = row.setup}, kSilentSearch,
                                          "Calculation started");
    EXPECT_EQ(ended.status, row.status);
    EXPECT_EQ(ended.signal, row.signal);
    EXPECT_EQ(ended.err, row.err);
    // Noticed within a tenth of a second; the margin is for a loaded machine.
    EXPECT_LT(ended.seconds, 3.0);
  }
}

struct Screen {
  Ended ended;
  std::string out;
};

// The program launched so under a limit of the address space.
Screen run_within(rlim_t bytes, const std::string& input, Launch launch = {}) {
  launch.address_space = bytes;
  char out_path[] = "/tmp/pelloran_memory_XXXXXX";
  int out = mkostemp(out_path, O_CLOEXEC);
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) return {{-2, 0, "", 0}, ""};
  auto began = std::chrono::steady_clock::now();
  pid_t pid = start(input, out, err[1], launch);
  close(err[1]);
  Ended ended = wait_for(pid, err[0], began);
  lseek(out, 0, SEEK_SET);
  std::string screen = read_all(out);
  close(out);
  unlink(out_path);
  return {ended, screen};
}

// A run under a limit of the address space whose output is too long to
// keep: its answer lines are counted as they come through a pipe, and its
// last bytes kept.
struct CountedRun {
  Ended ended;
  uint64_t answers = 0;
  std::string tail;
};

CountedRun count_within(rlim_t bytes, const std::string& input, const std::string& answer_end,
                        Launch launch) {
  launch.address_space = bytes;
  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {{-2, 0, "", 0}, 0, ""};
  auto began = std::chrono::steady_clock::now();
  pid_t pid = start(input, out[1], err[1], launch);
  close(out[1]);
  close(err[1]);
  CountedRun run;
  std::string line;  // the line that a read ended inside
  char buffer[1 << 16];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
    std::string_view text(buffer, static_cast<size_t>(n));
    for (size_t end; (end = text.find('\n')) != std::string_view::npos;) {
      line.append(text.substr(0, end + 1));
      text.remove_prefix(end + 1);
      if (line.ends_with(answer_end)) ++run.answers;
      run.tail += line;
      if (run.tail.size() > (64 << 10)) run.tail.erase(0, run.tail.size() - 4096);
      line.clear();
    }
    line.append(text);
  }
  close(out[0]);
  run.tail += line;
  run.ended = wait_for(pid, err[0], began);
  return run;
}

// The exhaustive search of twelve numbers needs tables of 8 MiB. Under an address-space limit that
// leaves room for the first groupings but not for those tables, the search
// finds formulas and then runs out of memory. Where that limit lies depends
// on the libraries the program maps, so the limit grows until it does.
TEST(MemoryRunningOut, EndsThroughTheUsualClosing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than any such limit leaves";
#endif
  const std::string started = "Calculation started ****************\n";
  const std::string closing = std::string("Not enough memory.\n") + kClosing;
  for (rlim_t megabytes = 8; megabytes <= 40; megabytes += 2) {
    Screen run = run_within(megabytes << 20, kLongSearch);
    if (run.ended.status == 127 || run.ended.status == 0)
      continue;  // too small to start, or enough
    ASSERT_EQ(run.ended.status, 1) << megabytes << " MiB: " << run.out;
    EXPECT_EQ(run.ended.err, "");
    ASSERT_TRUE(run.out.ends_with(closing)) << megabytes << " MiB";
    size_t begin = run.out.find(started);
    if (begin == std::string::npos) continue;  // out of memory before the search
    std::string found = run.out.substr(begin + started.size(),
                                       run.out.size() - closing.size() - begin - started.size());
    if (found.empty()) continue;
    // Every line found before memory ran out was written, whole.
    for (size_t at = 0, end; at < found.size(); at = end + 1) {
      end = found.find('\n', at);
      ASSERT_NE(end, std::string::npos);
      ASSERT_TRUE(found.compare(end - 4, 4, "=100") == 0) << found.substr(at, end - at);
    }
    return;
  }
  FAIL() << "no limit made the search run out of memory after it found formulas";
}

// Twelve numbers in their typed order, searched by value. Under a limit of
// the address space every thread used to want an allocation area of its
// own (64 MiB reserved each) and, refused one, retried at every
// allocation: the run crawled for minutes. Whatever the thread count, the
// run now ends promptly, whole or with a prefix of its lines and the
// message.
TEST(MemoryRunningOut, AnyThreadCountEndsPromptlyUnderALimit) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than such a limit leaves";
#endif
  const std::string input = "37 82 15 64 23 91 48 7 56 29 73 11 1000\n";
  Screen whole = run_within(RLIM_INFINITY, input, {.options = {}, .threads = "1"});
  ASSERT_EQ(whole.ended.status, 0);
  const std::string complete = "Calculation complete ****************\n";
  std::string lines = whole.out.substr(0, whole.out.size() - complete.size() - strlen(kClosing));
  const std::string closing = std::string("Not enough memory.\n") + kClosing;
  for (const char* threads : {"1", "2", "4"}) {
    for (rlim_t kib : {100000, 125000, 150000}) {
      Screen run = run_within(kib << 10, input, {.options = {}, .threads = threads});
      SCOPED_TRACE(std::string(threads) + " threads, " + std::to_string(kib) + " KiB");
      EXPECT_LT(run.ended.seconds, kPromptStop);
      EXPECT_EQ(run.ended.err, "");
      if (run.ended.status == 0) {
        EXPECT_EQ(run.out, whole.out);
        continue;
      }
      ASSERT_EQ(run.ended.status, 1);
      ASSERT_TRUE(run.out.ends_with(closing));
      std::string found = run.out.substr(0, run.out.size() - closing.size());
      EXPECT_TRUE(lines.starts_with(found) && (found.empty() || found.back() == '\n'));
    }
  }
}

// Millions of answers by value, under a limit that leaves room for the
// tables but not for a window as large as an unlimited run holds: the
// windows shrink to what the limit leaves, and the run ends complete. With
// many threads their stacks take half the limit; the windows leave room
// for them too.
TEST(MemoryRunningOut, WindowsFitWhatALimitLeaves) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than such a limit leaves";
#endif
  for (const char* threads : {"2", "16"}) {
    SCOPED_TRACE(std::string(threads) + " threads");
    Screen run = run_within(rlim_t{240} << 20, "1 2 3 4 5 6 7 8 9 10 11 12 100\n",
                            {.options = {}, .threads = threads});
    EXPECT_EQ(run.ended.status, 0);
    EXPECT_EQ(run.ended.err, "");
    const std::string complete = std::string("Calculation complete ****************\n") + kClosing;
    EXPECT_TRUE(run.out.ends_with(complete));
    size_t answers = 0;
    for (size_t at = run.out.find("=100\n"); at != std::string::npos;
         at = run.out.find("=100\n", at + 1)) {
      ++answers;
    }
    EXPECT_EQ(answers, 3350461u);
  }
}

// Tens of millions of answers by value under a limit: every window's
// lists are given back before the next window's are set aside, so the
// run holds one window at a time and ends complete.
TEST(MemoryRunningOut, OneWindowAtATimeUnderALimit) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than such a limit leaves";
#endif
  CountedRun run = count_within(rlim_t{440} << 20, "1 2 3 4 5 6 7 8 9 10 11 12 13 100\n", "=100\n",
                                {.options = {}, .threads = "2"});
  EXPECT_EQ(run.ended.status, 0);
  EXPECT_EQ(run.ended.err, "");
  EXPECT_TRUE(
      run.tail.ends_with(std::string("Calculation complete ****************\n") + kClosing));
  EXPECT_EQ(run.answers, 24813060u);
}

}  // namespace
