// The progress line of a long search at a terminal: one line on the error
// stream, drawn over itself a few times a second and erased before anything
// else reaches the screen, so that once a run is over the screen holds
// exactly the program's output.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

/// Whether a run shows the line: its error stream is a terminal, TERM is
/// not "dumb", CI is unset and PELLORAN_PROGRESS is not "0". Null stands
/// for an unset variable.
bool progress_line_wanted(bool err_is_terminal, const char* term, const char* ci,
                          const char* progress_setting);

/// The same, read from the environment for a run writing errors to err.
bool progress_line_wanted(std::FILE* err);

/// The line's text: the share done, the time so far, the guess of the time
/// left where there is one (time_left.h), and the lines printed.
std::string progress_text(double share, double seconds, uint64_t lines,
                          std::optional<double> seconds_left);

/// "1:05" for 65 seconds; hours when there are any ("1:01:05").
std::string clock_text(double seconds);

/// The line on its stream. Whoever draws or erases it holds the console's
/// lock (console.h), which every write holds too.
struct ProgressLine {
  std::FILE* err = nullptr;
  /// Standard output is the same screen, so the line is erased before
  /// each of its lines; otherwise only before messages and at the end.
  bool shares_screen = false;
  bool shown = false;
};

/// Draws text over the line.
void draw_progress_line(ProgressLine* line, const std::string& text);

/// Erases the line if it is shown.
void erase_progress_line(ProgressLine* line);
