// An environment variable set for the life of a scope, then put back, so
// that a failed assertion leaves nothing behind for the next test.
#pragma once

#include <optional>
#include <string>

class ScopedEnvironment {
 public:
  /// Sets name to value, or unsets it when value is null.
  ScopedEnvironment(const char* name, const char* value);
  ~ScopedEnvironment();

  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> before_;
};
