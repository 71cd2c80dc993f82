// The console a run talks to: where lines are read from and written to.
// Every line goes out the moment it is written. Once a write has failed,
// the console stays lost: later writes are skipped and the run ends
// without its closing wait. A progress line, when one is shown, is erased
// before anything else is written.
#pragma once

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/progress_line.h"

struct Console {
  std::FILE* in;
  std::FILE* out;
  std::FILE* err;             ///< takes one line, should output be lost
  std::atomic<int> lost_output_errno{0};  ///< the error of the first failed write, or 0
  ProgressLine* progress_line = nullptr;  ///< the progress line, at a terminal
  /// Held by every write, so that a watch beside the search may write too.
  std::mutex lock{};
  bool lost_output_reported = false;
};

/// The press-enter prompt of every closing, written with a line feed.
extern const char kPressEnterPrompt[];

/// Writes text and a line feed, then flushes. False when output is lost.
bool write_line(Console* console, std::string_view text);

/// Writes text as it stands, then flushes. False when output is lost.
bool write_text(Console* console, std::string_view text);

/// Reads one line of at most 65,535 bytes; see console.cc for the edges.
std::string read_line(Console* console);

/// Writes the lines and the press-enter prompt, waits for one line, and
/// returns status for the process to end with; when output is lost, says
/// so on the error stream instead and returns 1.
int pause_and_exit(Console* console, const std::vector<std::string>& lines, int status);

/// Says on the error stream why output was lost; returns the status 1.
int report_lost_output(Console* console);

/// Names a fault of the program itself on the error stream; returns the
/// status 1. The lines already written stand; nothing more is written.
int report_internal_error(Console* console, const char* what);
