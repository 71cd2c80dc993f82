#include "app/progress_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

TEST(ProgressLine, ShownOnlyAtATerminalThatAsksForNone) {
  struct Row {
    bool terminal;
    const char* term;
    const char* ci;
    const char* progress;
    bool wanted;
  };
  const Row rows[] = {
      {true, "xterm", nullptr, nullptr, true},
      {true, nullptr, nullptr, nullptr, true},
      {true, "xterm", nullptr, "1", true},
      {false, "xterm", nullptr, nullptr, false},  // a file, a pipe or closed
      {true, "dumb", nullptr, nullptr, false},
      {true, "xterm", "true", nullptr, false},
      {true, "xterm", "", nullptr, false},  // set, however empty
      {true, "xterm", nullptr, "0", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(progress_line_wanted(row.terminal, row.term, row.ci, row.progress), row.wanted)
        << row.terminal << " " << (row.term ? row.term : "-") << " " << (row.ci ? row.ci : "-")
        << " " << (row.progress ? row.progress : "-");
  }
}

TEST(ProgressLine, Texts) {
  struct Row {
    double share;
    double seconds;
    uint64_t lines;
    std::optional<double> left;
    const char* text;
  };
  const Row rows[] = {
      {0, 1.2, 0, std::nullopt, "  0% 0:01 elapsed, 0 lines"},
      {0.5, 2.9, 1, std::nullopt, " 50% 0:02 elapsed, 1 line"},
      {0.25, 30, 1234567, 90, " 25% 0:30 elapsed, about 1:30 left, 1,234,567 lines"},
      {0.999, 3725, 999, 3.7, " 99% 1:02:05 elapsed, about 0:03 left, 999 lines"},
      {1, 61, 1000, 0, "100% 1:01 elapsed, about 0:00 left, 1,000 lines"},
      {1.5, 61, 0, 0, "100% 1:01 elapsed, about 0:00 left, 0 lines"},  // never past the whole
  };
  for (const Row& row : rows) {
    EXPECT_EQ(progress_text(row.share, row.seconds, row.lines, row.left), row.text);
  }
}

TEST(ProgressLine, DrawnOverItselfAndErasedOnce) {
  std::FILE* err = std::tmpfile();
  ASSERT_NE(err, nullptr);
  ProgressLine line{err};
  erase_progress_line(&line);  // nothing shown: nothing written
  draw_progress_line(&line, "  5% 0:01 elapsed, 0 lines");
  draw_progress_line(&line, " 10% 0:01 elapsed, 0 lines");
  erase_progress_line(&line);
  erase_progress_line(&line);
  std::rewind(err);
  std::string text;
  for (int c; (c = std::fgetc(err)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(err);
  EXPECT_EQ(text, "\r\x1b[K  5% 0:01 elapsed, 0 lines\r\x1b[K 10% 0:01 elapsed, 0 lines\r\x1b[K");
}

}  // namespace
