/*
 * Decides whether a progress line is wanted, builds its text, and puts it on the error stream or
 * takes it off. progress_text composes the text with clock_text and with_commas;
 * draw_progress_line shows it and erase_progress_line removes it. The two share the shown flag,
 * and arm the interrupt text after a draw and disarm it before an erase.
 */
#include "app/progress_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

// Carriage return, then erase to the end of the line.
const char kErase[] = "\r\x1b[K";

std::string with_commas(uint64_t value) {
  std::string digits = std::to_string(value);
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where a multiple of three digits remains: 1234567 becomes 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

}  // namespace

bool progress_line_wanted(bool err_is_terminal, const char* term, const char* ci,
                          const char* progress_setting) {
  if (!err_is_terminal || ci != nullptr) return false;
  if (term != nullptr && std::strcmp(term, "dumb") == 0) return false;
  return progress_setting == nullptr || std::strcmp(progress_setting, "0") != 0;
}

bool progress_line_wanted(std::FILE* err) {
  return progress_line_wanted(is_terminal(err), std::getenv("TERM"), std::getenv("CI"),
                              std::getenv("PELLORAN_PROGRESS"));
}

std::string clock_text(double seconds) {
  // With 0.0 as the first argument, negative and NaN input both become 0. Fractions are cut, so
  // 3665.9 reads 1:01:05.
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

std::string progress_text(double share, double seconds, uint64_t lines,
                          std::optional<double> seconds_left) {
  share = std::clamp(share, 0.0, 1.0);
  std::string text = std::to_string(static_cast<int>(std::floor(share * 100))) + "% ";
  // Pads the share to five characters, so the text after it stays in place as 7% grows to 42% and
  // 100%.
  if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
  text += clock_text(seconds) + " elapsed, ";
  if (seconds_left) text += "about " + clock_text(*seconds_left) + " left, ";
  return text + with_commas(lines) + (lines == 1 ? " line" : " lines");
}

void draw_progress_line(ProgressLine* line, const std::string& text) {
  // Ctrl-C or a kill ends the run as it would without the line; the line
  // goes first, so the screen keeps only the program's output.
  if (!line->shown) write_at_interrupt(line->err, kErase);
  std::string shown = text;
  auto columns = static_cast<size_t>(terminal_columns(line->err));
  // A line as wide as the screen would wrap, and the erase would miss it.
  if (columns > 1 && shown.size() >= columns) shown.resize(columns - 1);
  std::fputs(kErase, line->err);
  std::fputs(shown.c_str(), line->err);
  std::fflush(line->err);
  line->shown = true;
  arm_interrupt_text(true);
}

void erase_progress_line(ProgressLine* line) {
  if (!line->shown) return;
  // Disarmed before the erase, so that an interrupt arriving later does not wipe whatever has been
  // written on that row since.
  arm_interrupt_text(false);
  std::fputs(kErase, line->err);
  std::fflush(line->err);
  line->shown = false;
}
