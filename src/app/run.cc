/*
 * Takes a run from the banner to its exit status. run writes the banner and reads the options,
 * read_and_search asks for the numbers and tests their count, and search_all searches while a
 * SearchWatch looks on. Each stage returns the status of the closing it reached: 0 after a
 * completed search, 1 for refused input, lost output or a fault. Lost output is tested between
 * stages, so a run without a reader does not go on to the next.
 */
#include "app/run.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "app/help.h"
#include "app/options.h"
#include "app/progress_line.h"
#include "app/search_watch.h"
#include "core/arrangements.h"
#include "core/grouping.h"
#include "core/integer.h"
#include "platform/platform.h"
#include "search/search.h"
#include "threads/workers.h"

namespace {

const char kTooManyNumbers[] = "Too many numbers.";

// A run whose output is lost stops at once, without the closing wait.
bool output_lost(const Console* console) { return console->lost_output_errno != 0; }

int search_all(Console* console, const Options& options, const NumberLine& line) {
  if (!write_line(console, "\nCalculation started ****************")) {
    return report_lost_output(console);
  }
  SearchRequest request{line.nums,        options.rand_flag, line.ans,
                        options.com_flag, options.max_count, {}};
  request.choice.threads = thread_count();
  Progress progress;
  request.progress = &progress;
  ProgressLine progress_line{console->err, is_terminal(console->out)};
  bool line_wanted = progress_line_wanted(console->err);
  std::atomic<uint64_t> lines_written{0};
  {
    // The watch keeps pointers to progress_line, progress and lines_written, so they are declared
    // before it and outlive it. The block ends it before the closing is written: its destructor
    // joins the thread and erases the line.
    SearchWatch watch(console, line_wanted ? &progress_line : nullptr, &progress, &lines_written);
    search(request, [console, &lines_written](std::string_view lines) {
      // One call may bring several lines, so line feeds are counted, not calls. The false that
      // write_text returns tells the search that output is lost.
      lines_written += static_cast<uint64_t>(std::count(lines.begin(), lines.end(), '\n'));
      return write_text(console, lines);
    });
  }
  if (output_lost(console)) return report_lost_output(console);
  return pause_and_exit(console, {"Calculation complete ****************"}, 0);
}

int read_and_search(Console* console, const Options& options) {
  write_line(console, "Please enter the numbers separated by spaces.");
  write_line(console, "num1 num2 num3 ... ans:\n");
  // The results of the writes above can be ignored, because lost_output_errno stays set after the
  // first failure. One test covers both, and it comes before the wait for input.
  if (output_lost(console)) return report_lost_output(console);
  NumberLine line = parse_number_line(read_line(console));
  if (line.error) return pause_and_exit(console, {line.error}, 1);
  // The answer is not counted: "1 2 3" gives a par_count of 2.
  int64_t par_count = static_cast<int64_t>(line.nums.size());
  if (!item_number_bounds(par_count, options.rand_flag).ok) {
    return pause_and_exit(console, {kTooManyNumbers}, 1);
  }
  write_line(console, "");
  // The search steps through evaluation orders and operator rows without
  // holding them; their row counts still decide whether it runs.
  if (!order_row_count(par_count).ok) return pause_and_exit(console, {kTooManyNumbers}, 1);
  write_line(console, "Slice 1 creation OK.");
  if (!operator_row_count(par_count).ok) return pause_and_exit(console, {kTooManyNumbers}, 1);
  write_line(console, "Slice 2 creation OK.");
  if (output_lost(console)) return report_lost_output(console);
  return search_all(console, options, line);
}

}  // namespace

const char kBannerTitle[] = "\n\"Pelloran.\"    in Zeb\n";
const char kBannerPurpose[] =
    "This program completes all the formulas when you input several parameters and one answer.\n";

std::vector<std::string> split_at_spaces(const std::string& line) {
  // Starting with one empty field keeps back() valid and makes an empty line a single field. Two
  // spaces in a row leave an empty field between them.
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == ' ') {
      fields.emplace_back();
    } else {
      fields.back().push_back(c);
    }
  }
  return fields;
}

NumberLine parse_number_line(const std::string& text) {
  std::vector<std::string> num_strings = split_at_spaces(text);
  NumberLine line;
  // The field count is tested before any field is parsed.
  if (num_strings.size() < 3) {
    line.error = "Three or more numbers are required.";
    return line;
  }
  // The last field is the answer and is taken off before the rest are parsed: "1 2 3" gives ans 3
  // and nums 1 and 2.
  if (!parse_integer(num_strings.back(), &line.ans)) {
    line.error = "Not numeric error";
    return line;
  }
  num_strings.pop_back();
  for (const std::string& field : num_strings) {
    int64_t value;
    // A line refused here still carries ans and the numbers before the bad field, so callers test
    // error before using either.
    if (!parse_integer(field, &value)) {
      line.error = "Not numeric error";
      return line;
    }
    line.nums.push_back(value);
  }
  return line;
}

int run(const std::vector<std::string>& args, Console* console) {
  write_line(console, kBannerTitle);
  write_line(console, kBannerPurpose);
  if (output_lost(console)) return report_lost_output(console);
  Options options;
  if (!read_options(args, &options)) {
    return pause_and_exit(console, {"Command line option error"}, 1);
  }
  if (options.help_flag) return show_help(console);
  try {
    // An exception from the search unwinds search_all first, so the watch's thread has ended and
    // the progress line is gone before a handler writes.
    return read_and_search(console, options);
  } catch (const std::bad_alloc&) {
    // Whatever the search found before memory ran out has been written.
    if (output_lost(console)) return report_lost_output(console);
    return pause_and_exit(console, {"Not enough memory."}, 1);
  } catch (const std::logic_error& fault) {
    // The searches check their own results; a fault ends the run before
    // it can print a wrong line.
    return report_internal_error(console, fault.what());
  }
}
