/*
 * Gathers what either search prints for a case into one text, and builds choices that push the
 * program's search down a given path or cut its work into small pieces.
 */
#include "search_runs.h"

#include "reference_search.h"

std::string search_text(const Case& c, const SearchChoice& choice, bool* lines_whole) {
  std::string text;
  bool whole = true;
  search({c.nums, c.rand_flag, c.ans, c.com_flag, c.max_count, choice},
         [&text, &whole](std::string_view lines) {
           // One piece without a final line feed settles it, as later pieces cannot turn the flag
           // back; an empty piece passes.
           if (!lines.empty() && lines.back() != '\n') whole = false;
           text += lines;
           return true;
         });
  if (lines_whole) *lines_whole = whole;
  return text;
}

std::string reference_text(const Case& c) {
  std::string text;
  for (const std::string& line :
       reference_run_lines(c.nums, c.ans, c.rand_flag, c.com_flag, c.max_count)) {
    text += line + "\n";
  }
  return text;
}

SearchChoice forced_by_value(SearchChoice::Path path, int longest, bool derived) {
  SearchChoice choice;
  choice.path = path;
  choice.value.tables.longest = longest;
  if (!derived) choice.value.tables.derivation_budget = 0;
  return choice;
}

SearchChoice shared_finely(int threads, SearchChoice::Path path) {
  SearchChoice choice;
  choice.path = path;
  choice.threads = threads;
  choice.roots_per_task = 1;
  // Varies with the thread count: 1, 2, 3 and 8 threads give 2, 3, 1 and 3 here, and 2, 1, 2 and 1
  // for the tasks ahead.
  choice.found_per_task = 1 + threads % 3;
  choice.tasks_ahead_per_thread = 1 + threads % 2;
  choice.held_bytes = 1;
  return choice;
}
