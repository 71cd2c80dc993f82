// The console a run talks to: where lines are read from and written to.
// Every line goes out the moment it is written.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct Console {
  std::FILE* in;
  std::FILE* out;
};

/// Writes text and a line feed, then flushes.
void write_line(const Console& console, std::string_view text);

/// Writes text as it stands, then flushes.
void write_text(const Console& console, std::string_view text);

/// Reads one line of at most 65,535 bytes; see console.cc for the edges.
std::string read_line(const Console& console);

/// Writes the lines and the press-enter prompt, waits for one line, and
/// returns status for the process to end with.
int pause_and_exit(const Console& console, const std::vector<std::string>& lines, int status);
