// What runs beside a search: the progress line at a terminal, and a watch
// on a pipe's reader, so that a run whose reader has gone ends within a
// tenth of a second even while it searches without writing.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "app/console.h"
#include "app/time_left.h"
#include "threads/progress.h"

class SearchWatch {
 public:
  /// Watches while it lives, if there is anything to watch: the progress
  /// line, when given (the console shows it meanwhile), or standard output
  /// a pipe.
  SearchWatch(Console* console, ProgressLine* line, const Progress* progress,
              const std::atomic<uint64_t>* lines);
  /// Stops watching and erases the line, which the console then forgets,
  /// however the search ended.
  ~SearchWatch();

  SearchWatch(const SearchWatch&) = delete;
  SearchWatch& operator=(const SearchWatch&) = delete;

 private:
  void watch();
  void refresh();
  void end_for_lost_reader();

  Console* console_;
  const Progress* progress_;
  const std::atomic<uint64_t>* lines_;
  bool watch_pipe_ = false;  ///< standard output is a pipe whose reader may go
  std::mutex stop_lock_;
  std::condition_variable stop_signal_;
  bool stopping_ = false;
  std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point drawn_{};
  std::string drawn_text_;
  TimeLeft time_left_;
  std::thread thread_;
};
