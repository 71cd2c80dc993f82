// The program itself, as a user runs it, prints the same bytes whatever
// PELLORAN_THREADS says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "environment.h"
#include "transcript.h"

namespace {

TEST(Threads, TheProgramPrintsTheSameBytesWithEveryThreadCount) {
  struct Row {
    std::vector<std::string> args;
    std::string input;
  };
  const Row rows[] = {
      {{}, "1 2 3 4 5 6 7 8 9 10 100\n"},
      {{"-c", "1000"}, "1 2 3 4 5 6 7 8 9 10 100\n"},  // inside the first groupings
      {{"-r", "300"}, "1 2 3 4 5 6 24\n"},             // inside an arrangement
      {{"-r"}, "3 1 4 1 5 6\n"},
      {{}, "7 3 11 2 5 13 1 9 4 6 8 1000\n"},  // by value
      {{"25"}, "37 82 15 64 23 91 48 7 56 29 73 11 1000\n"},
  };
  for (const Row& row : rows) {
    Transcript one;
    {
      ScopedEnvironment single("PELLORAN_THREADS", "1");
      one = run_pelloran(row.args, row.input);
    }
    EXPECT_EQ(one.status, 0);
    EXPECT_GT(one.out.size(), 500u) << row.input;
    for (const char* threads : {"2", "3", "8"}) {
      ScopedEnvironment several("PELLORAN_THREADS", threads);
      SCOPED_TRACE(row.input + " with " + threads + " threads");
      expect_run(run_pelloran(row.args, row.input), one.out, 0);
    }
  }
}

}  // namespace
