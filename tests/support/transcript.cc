/*
 * Runs the program as a child process, collects what it wrote and how it ended, and builds the
 * screens a test expects from it. The run functions all end in spawn and differ in how standard
 * input is supplied: from a file, through a pipe, or from a file shared with a following cat.
 * spawn returns a Transcript only after the child has ended and its output files have been read
 * and removed. expect_run then compares that with a text such as search_screen or failure_screen
 * builds.
 */
#include "transcript.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

const char kBanner[] =
    "\n\"Pelloran.\"    in Zeb\n\n"
    "This program completes all the formulas when you input several parameters and one "
    "answer.\n\n";
const char kPrompt[] = "Please enter the numbers separated by spaces.\nnum1 num2 num3 ... ans:\n\n";
const char kClosing[] = "\nPlease press [enter] key.\a\n\n";

namespace {

// The process id separates test processes running at once, and the counter separates the files
// within one process.
std::string temp_path(const char* tag) {
  static int counter = 0;
  const char* dir = std::getenv("TMPDIR");
  std::string path = dir ? dir : "/tmp";
  return path + "/pelloran_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
         tag;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// Starts the program with the given standard input set up by add_input;
// feed runs while it runs. Standard output goes to a file, the error stream
// is kept apart so that a test can tell it stayed empty.
Transcript spawn(const std::vector<std::string>& command,
                 const std::function<void(posix_spawn_file_actions_t*)>& add_input,
                 const std::function<void()>& feed) {
  std::string out_path = temp_path("out");
  std::string err_path = temp_path("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries out these actions in the order they are added, so standard input is in place
  // before the two outputs are opened.
  add_input(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<char*> argv;
  // argv needs writable char pointers, so they point into these copies, which must stay unchanged
  // until the child has started.
  std::vector<std::string> copies = command;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid;
  // Stays -1 when the child cannot be started; the Transcript then reports -1, as it does for a
  // child ended by a signal.
  int status = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    // Feeding must finish before the wait, since a child reading to the end of a pipe would
    // otherwise never stop. It cannot stall on the child's output, which goes to files.
    feed();
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  Transcript transcript{read_file(out_path), WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                        read_file(err_path)};
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  return transcript;
}

std::vector<std::string> pelloran_command(const std::vector<std::string>& args) {
  std::vector<std::string> command = {PELLORAN_BINARY};
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

Transcript run_from(const std::vector<std::string>& command, const std::string& input_path) {
  return spawn(
      command,
      [&input_path](posix_spawn_file_actions_t* actions) {
        posix_spawn_file_actions_addopen(actions, 0, input_path.c_str(), O_RDONLY, 0);
      },
      [] {});
}

}  // namespace

Transcript run_pelloran_from(const std::vector<std::string>& args, const std::string& input_path) {
  return run_from(pelloran_command(args), input_path);
}

Transcript run_pelloran_then_cat(const std::vector<std::string>& args, const std::string& input) {
  std::string in_path = temp_path("in");
  // The unnamed stream closes at the end of this statement, so the input is fully written before
  // the child opens it.
  std::ofstream(in_path, std::ios::binary) << input;
  // The shell takes the next argument, the program's path, as $0 and the rest as $@. Both commands
  // share one open input file and its position, so cat prints what the program left unread, after
  // the program's own output. The status reported is that of cat.
  std::vector<std::string> command = {"/bin/sh", "-c", "\"$0\" \"$@\"; cat"};
  for (const std::string& part : pelloran_command(args)) command.push_back(part);
  Transcript transcript = run_from(command, in_path);
  std::remove(in_path.c_str());
  return transcript;
}

Transcript run_pelloran_piped(const std::vector<std::string>& args, const std::string& input) {
  int fds[2];
  if (pipe(fds) != 0) return {"", -1, "pipe failed"};
  // The program may end before it has read everything; the rest of the
  // input is then simply not delivered.
  signal(SIGPIPE, SIG_IGN);
  Transcript transcript = spawn(
      pelloran_command(args),
      [&fds](posix_spawn_file_actions_t* actions) {
        posix_spawn_file_actions_adddup2(actions, fds[0], 0);
        posix_spawn_file_actions_addclose(actions, fds[0]);
        // Without this the child would hold a write end of its own input pipe and never see the
        // end of the input.
        posix_spawn_file_actions_addclose(actions, fds[1]);
      },
      [&fds, &input] {
        // With the parent's read end closed, a write after the child has ended fails instead of
        // blocking on a full pipe.
        close(fds[0]);
        for (size_t done = 0; done < input.size();) {
          // write may take only part of the data, so the loop goes on from the bytes already
          // delivered.
          ssize_t n = write(fds[1], input.data() + done, input.size() - done);
          if (n <= 0) break;
          done += static_cast<size_t>(n);
        }
        close(fds[1]);
      });
  return transcript;
}

Transcript run_pelloran(const std::vector<std::string>& args, const std::string& input) {
  std::string in_path = temp_path("in");
  std::ofstream(in_path, std::ios::binary) << input;
  Transcript transcript = run_pelloran_from(args, in_path);
  std::remove(in_path.c_str());
  return transcript;
}

// The variable reaches the program because spawn passes on this process's environment, so run has
// to start its programs itself; a Transcript made earlier is unaffected. The variable is left
// unset afterwards.
void with_each_thread_count(const std::function<void()>& run) {
  for (const char* threads : {"1", "2", "3", "8"}) {
    SCOPED_TRACE(std::string(threads) + " threads");
    setenv("PELLORAN_THREADS", threads, 1);
    run();
  }
  unsetenv("PELLORAN_THREADS");
}

// These checks do not stop at the first mismatch, so a failing run shows its output, status and
// error text together.
void expect_run(const Transcript& t, const std::string& out, int status) {
  EXPECT_EQ(t.out, out);
  EXPECT_EQ(t.status, status);
  EXPECT_EQ(t.err, "");
}

// Takes the lines without line feeds, as the plain search returns them, and adds one to each.
std::string search_screen(const std::vector<std::string>& lines) {
  std::string screen = std::string(kBanner) + kPrompt +
                       "\nSlice 1 creation OK.\nSlice 2 creation OK.\n\n"
                       "Calculation started ****************\n";
  for (const std::string& line : lines) screen += line + "\n";
  return screen + "Calculation complete ****************\n" + kClosing;
}

std::string failure_screen(const std::string& message) {
  return std::string(kBanner) + kPrompt + message + "\n" + kClosing;
}
