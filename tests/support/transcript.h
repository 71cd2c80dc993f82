// Running the built program as a user does: arguments and standard-input
// bytes in, the whole standard output and the exit status out.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct Transcript {
  std::string out;
  int status;
  std::string err;  ///< must stay empty: the program writes only to standard output
};

/// Runs the program with input as its standard input (a regular file).
Transcript run_pelloran(const std::vector<std::string>& args, const std::string& input);

/// Runs the program with standard input taken from the given path.
Transcript run_pelloran_from(const std::vector<std::string>& args, const std::string& input_path);

/// Runs the program and then cat on the same standard input, a file: the
/// output shows whatever input the program left unread.
Transcript run_pelloran_then_cat(const std::vector<std::string>& args, const std::string& input);

/// Runs the program with standard input from a pipe that this process
/// fills with input and then closes, while the program runs.
Transcript run_pelloran_piped(const std::vector<std::string>& args, const std::string& input);

/// Calls run once with each of 1, 2, 3 and 8 threads set for the program
/// (PELLORAN_THREADS), under a trace that names the count.
void with_each_thread_count(const std::function<void()>& run);

/// Expects the whole output, the status, and nothing on the error stream.
void expect_run(const Transcript& t, const std::string& out, int status);

extern const char kBanner[];
extern const char kPrompt[];
extern const char kClosing[];

/// The whole screen of a run that reaches the search and prints lines.
std::string search_screen(const std::vector<std::string>& lines);

/// The whole screen of a run that fails after the line of numbers.
std::string failure_screen(const std::string& message);
