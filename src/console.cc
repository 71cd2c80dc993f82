#include "console.h"

namespace {

const size_t kLineBufferSize = 65536;

}  // namespace

void write_line(const Console& console, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), console.out);
  std::fputc('\n', console.out);
  std::fflush(console.out);
}

void write_text(const Console& console, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), console.out);
  std::fflush(console.out);
}

// Bytes are taken one at a time, so nothing beyond the line feed is ever
// consumed. A line that fills the whole buffer without a line feed reads as
// empty, and the rest of it stays in the input for the next read.
std::string read_line(const Console& console) {
  std::string line;
  for (;;) {
    int c = std::fgetc(console.in);
    if (c == EOF || c == '\n') break;
    line.push_back(static_cast<char>(c));
    if (line.size() == kLineBufferSize) return "";
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

int pause_and_exit(const Console& console, const std::vector<std::string>& lines, int status) {
  for (const std::string& line : lines) write_line(console, line);
  write_line(console, "\nPlease press [enter] key.\a\n");
  read_line(console);
  return status;
}
