/*
 * Runs the built program in a child process, with files as its standard input and output, and
 * returns what it printed and its exit status. run_pelloran writes the input to a temporary file
 * for run_pelloran_from, which spawns, waits and reads the output back. The screen builders join
 * the fixed texts into the whole output expected.
 */
#include "transcript.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

const char kBanner[] =
    "\n\"Pelloran.\"    in Zeb\n\n"
    "This program completes all the formulas when you input several parameters and one "
    "answer.\n\n";
const char kPrompt[] = "Please enter the numbers separated by spaces.\nnum1 num2 num3 ... ans:\n\n";
const char kClosing[] = "\nPlease press [enter] key.\a\n\n";

namespace {

// The process id keeps test processes running at once apart, and the counter keeps calls within
// one process apart.
std::string temp_path(const char* tag) {
  static int counter = 0;
  return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/pelloran_" +
         std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" + tag;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

}  // namespace

Transcript run_pelloran_from(const std::vector<std::string>& args, const std::string& input_path) {
  std::string out_path = temp_path("out");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<char*> argv;
  std::string program = PELLORAN_BINARY;
  argv.push_back(program.data());
  // argv needs writable char pointers, so it points into these copies, which must outlive the
  // spawn and not be resized.
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid;
  // Stays -1 if the spawn fails; WIFEXITED does not take that for an exit, so the transcript
  // reports -1, as for a child killed by a signal.
  int status = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  Transcript transcript{read_file(out_path), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  std::remove(out_path.c_str());
  return transcript;
}

Transcript run_pelloran(const std::vector<std::string>& args, const std::string& input) {
  std::string in_path = temp_path("in");
  // The unnamed stream closes at the end of this statement, so the input is flushed before the
  // child opens the file.
  std::ofstream(in_path, std::ios::binary) << input;
  Transcript transcript = run_pelloran_from(args, in_path);
  std::remove(in_path.c_str());
  return transcript;
}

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
