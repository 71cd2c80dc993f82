#include "app/console.h"

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

namespace {

const size_t kLineBufferSize = 65536;

}  // namespace

const char kPressEnterPrompt[] = "\nPlease press [enter] key.\a\n";

bool write_text(Console* console, std::string_view text) {
  std::lock_guard<std::mutex> hold(console->lock);
  if (console->lost_output_errno) return false;
  if (console->progress_line && console->progress_line->shares_screen) {
    erase_progress_line(console->progress_line);
  }
  errno = 0;
  bool written = std::fwrite(text.data(), 1, text.size(), console->out) == text.size();
  if (std::fflush(console->out) == 0 && written) return true;
  console->lost_output_errno = errno ? write_error(errno) : EIO;
  return false;
}

bool write_line(Console* console, std::string_view text) {
  std::string line(text);
  line += '\n';
  return write_text(console, line);
}

// Bytes are taken one at a time, so nothing beyond the line feed is ever
// consumed. A line that fills the whole buffer without a line feed reads as
// empty, and the rest of it stays in the input for the next read. Every read
// starts afresh: an end of input met before (Ctrl-D at a terminal) does not
// stop the next read from waiting for more.
std::string read_line(Console* console) {
  std::clearerr(console->in);
  std::string line;
  for (;;) {
    int c = std::fgetc(console->in);
    if (c == EOF || c == '\n') break;
    line.push_back(static_cast<char>(c));
    if (line.size() == kLineBufferSize) return "";
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

int report_lost_output(Console* console) {
  std::lock_guard<std::mutex> hold(console->lock);
  if (console->lost_output_reported) return 1;
  console->lost_output_reported = true;
  if (console->progress_line) erase_progress_line(console->progress_line);
  std::fprintf(console->err, "pelloran: standard output: %s\n",
               std::strerror(console->lost_output_errno));
  std::fflush(console->err);
  return 1;
}

int report_internal_error(Console* console, const char* what) {
  std::lock_guard<std::mutex> hold(console->lock);
  if (console->progress_line) erase_progress_line(console->progress_line);
  std::fprintf(console->err, "pelloran: internal error: %s\n", what);
  std::fflush(console->err);
  return 1;
}

int pause_and_exit(Console* console, const std::vector<std::string>& lines, int status) {
  for (const std::string& line : lines) write_line(console, line);
  write_line(console, kPressEnterPrompt);
  if (console->lost_output_errno) return report_lost_output(console);
  read_line(console);
  return status;
}
