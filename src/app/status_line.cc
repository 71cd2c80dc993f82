#include "app/status_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <algorithm>

namespace {

// Carriage return, then erase to the end of the line.
const char kErase[] = "\r\x1b[K";

// A guess of the time left is shown once this share is done and this much
// time has passed: earlier guesses swing too widely to help.
constexpr double kGuessFromShare = 0.01;
constexpr double kGuessFromSeconds = 3.0;

// Set while the line is on the screen, for the signal handler.
volatile std::sig_atomic_t line_on_screen = 0;
int line_fd = -1;

// Ctrl-C or a kill ends the run by its signal, as it would without the
// line; the line goes first, so the screen keeps only the program's output.
extern "C" void erase_then_end(int signal_number) {
  if (line_on_screen && line_fd >= 0) {
    ssize_t ignored = write(line_fd, kErase, sizeof kErase - 1);
    (void)ignored;
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void erase_on_signals(int fd) {
  line_fd = fd;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction now{};
    sigaction(signal_number, nullptr, &now);
    if (now.sa_handler != SIG_DFL) continue;  // ignored by whoever started the run
    struct sigaction action{};
    action.sa_handler = erase_then_end;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
}

std::string with_commas(uint64_t value) {
  std::string digits = std::to_string(value);
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// Columns of the terminal on fd, or 0 when it does not say.
size_t columns_of(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace

bool status_line_wanted(bool err_is_terminal, const char* term, const char* ci,
                        const char* progress_setting) {
  if (!err_is_terminal || ci != nullptr) return false;
  if (term != nullptr && std::strcmp(term, "dumb") == 0) return false;
  return progress_setting == nullptr || std::strcmp(progress_setting, "0") != 0;
}

bool is_terminal(std::FILE* stream) {
  int fd = fileno(stream);
  return fd >= 0 && isatty(fd);
}

bool status_line_wanted(std::FILE* err) {
  return status_line_wanted(is_terminal(err), std::getenv("TERM"), std::getenv("CI"),
                            std::getenv("PELLORAN_PROGRESS"));
}

std::string clock_text(double seconds) {
  auto total = static_cast<uint64_t>(std::max(0.0, seconds));
  uint64_t hours = total / 3600;
  uint64_t minutes = total / 60 % 60;
  char text[48];
  if (hours > 0) {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(hours),
                  static_cast<unsigned long long>(minutes),
                  static_cast<unsigned long long>(total % 60));
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(minutes),
                  static_cast<unsigned long long>(total % 60));
  }
  return text;
}

std::string status_text(double share, double seconds, uint64_t lines) {
  share = std::clamp(share, 0.0, 1.0);
  std::string text = std::to_string(static_cast<int>(std::floor(share * 100))) + "% ";
  if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
  text += clock_text(seconds) + " elapsed, ";
  if (share >= kGuessFromShare && seconds >= kGuessFromSeconds) {
    text += "about " + clock_text(seconds * (1 - share) / share) + " left, ";
  }
  return text + with_commas(lines) + (lines == 1 ? " line" : " lines");
}

void draw_status(StatusLine* line, const std::string& text) {
  int fd = fileno(line->err);
  if (!line->shown && fd >= 0) erase_on_signals(fd);
  std::string shown = text;
  size_t columns = columns_of(fd);
  // A line as wide as the screen would wrap, and the erase would miss it.
  if (columns > 1 && shown.size() >= columns) shown.resize(columns - 1);
  std::fputs(kErase, line->err);
  std::fputs(shown.c_str(), line->err);
  std::fflush(line->err);
  line->shown = true;
  line_on_screen = 1;
}

void erase_status(StatusLine* line) {
  if (!line->shown) return;
  line_on_screen = 0;
  std::fputs(kErase, line->err);
  std::fflush(line->err);
  line->shown = false;
}
