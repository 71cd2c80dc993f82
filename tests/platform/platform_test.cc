/*
 * Checks the platform queries on real objects: a temporary file, a pipe to a shell command and the
 * running process itself. The two stream cases stop at a fatal assertion if their stream can't be
 * opened, as each later line uses it.
 */
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#ifdef _WIN32
#define popen _popen
#define pclose _pclose
#endif

namespace {

// The same cases run on each side of the platform.

TEST(Platform, AFileIsNeitherATerminalNorAPipe) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(is_terminal(file));
  EXPECT_EQ(terminal_columns(file), 0);
  EXPECT_FALSE(is_pipe(file));
  EXPECT_FALSE(pipe_reader_gone(file));
  std::fclose(file);
}

TEST(Platform, APipesReaderGoingIsSeen) {
  // The command reads nothing and ends, taking the pipe's only reader.
  std::FILE* pipe = popen("exit 0", "w");
  ASSERT_NE(pipe, nullptr);
  EXPECT_TRUE(is_pipe(pipe));
  EXPECT_FALSE(is_terminal(pipe));
  bool gone = false;
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The command ends in its own time after popen returns, so the test asks every 10 ms and gives
  // up after ten seconds instead of hanging.
  while (!(gone = pipe_reader_gone(pipe)) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone);
  pclose(pipe);
}

TEST(Platform, TheProcessRunsOnSomeProcessors) { EXPECT_GE(processor_count(), 1); }

TEST(Platform, UsedAddressSpaceFitsTheLimit) {
  uint64_t limit = address_space_limit();
  if (limit == UINT64_MAX) GTEST_SKIP() << "no limit on the address space";
  EXPECT_LE(address_space_used(), limit);
}

}  // namespace
