/*
 * Compares each argument with the flags in a normalised spelling and otherwise reads it as the
 * count limit. The first argument that fits neither ends the reading, and what earlier ones set
 * stays.
 */
#include "app/options.h"

#include "core/integer.h"

namespace {

// Replaces every occurrence of from in one left-to-right pass; what is
// written is not scanned again, so "---" becomes "--" under "--" -> "-".
std::string replace_all(const std::string& text, const std::string& from, const std::string& to) {
  std::string result;
  size_t start = 0;
  for (size_t found; (found = text.find(from, start)) != std::string::npos;) {
    result.append(text, start, found - start);
    result += to;
    start = found + from.size();
  }
  result.append(text, start);
  return result;
}

std::string lower_case(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Doubled dashes go first: "--R" becomes "-R", "/R", then "/r", while "---r" ends as "//r" and
// matches no flag.
std::string normalised_form(const std::string& arg) {
  return lower_case(replace_all(replace_all(arg, "--", "-"), "-", "/"));
}

// Turns both "/help" and "/?" into "/h".
std::string help_form(const std::string& normalised) {
  return replace_all(replace_all(normalised, "help", "h"), "?", "h");
}

bool read_option(const std::string& arg, Options* options) {
  // Only the flags use this form; the number is parsed from arg, since "-5" would become "/5"
  // here.
  std::string normalised = normalised_form(arg);
  if (normalised == "/r") {
    options->rand_flag = true;
  } else if (normalised == "/c") {
    options->com_flag = true;
  } else if (help_form(normalised) == "/h") {
    options->help_flag = true;
  } else if (!parse_integer(arg, &options->max_count)) {
    return false;
  }
  return true;
}

}  // namespace

bool read_options(const std::vector<std::string>& args, Options* options) {
  for (const std::string& arg : args) {
    if (!read_option(arg, options)) return false;
  }
  return true;
}
