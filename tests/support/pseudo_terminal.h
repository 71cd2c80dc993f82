// The built program run at a pseudo-terminal, as a user at a terminal runs
// it: standard input and output on the terminal, and the error stream too
// unless it goes to a file. A test reads the screen and types at it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class PseudoTerminal {
 public:
  /// Starts the program with the arguments, the terminal its controlling
  /// one. child_setup, where given, runs in the child before the program
  /// starts (its environment, say).
  explicit PseudoTerminal(const std::vector<std::string>& args,
                          const std::function<void()>& child_setup = nullptr,
                          bool err_to_file = false);
  /// Ends the program if it still runs.
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool started() const { return pid_ > 0; }

  /// Reads what the program writes within the time, if anything; false
  /// once the terminal is closed, as the program ends.
  bool read_for(std::chrono::milliseconds time);
  /// Reads until text is on the screen; false if the time passes first or
  /// the program ends without it.
  bool wait_for_text(const std::string& text, std::chrono::seconds within);
  /// Types the keys; false where the terminal does not take them all.
  bool type(const std::string& keys);

  /// The exit status once the program has ended: -1 if it still runs
  /// after the time, -2 if a signal ended it.
  int status_after(std::chrono::milliseconds time);
  /// The exit status, the program ended first if it still runs (then -1).
  int stop();

  /// Every byte the terminal received.
  const std::string& screen() const { return screen_; }
  /// The error stream, where it went to a file.
  std::string err() const;

 private:
  static constexpr int kRunning = -1000;
  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = kRunning;
  std::string err_path_;
  std::string screen_;
};
