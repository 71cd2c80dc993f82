/*
 * Sets or unsets one variable in the constructor and puts its earlier state back in the
 * destructor.
 */
#include "environment.h"

#include <cstdlib>

namespace {

void set_environment(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");  // an empty value unsets it
#else
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
#endif
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
  // Copied before the change, which may invalidate getenv's pointer; before_ stays empty if the
  // variable was unset.
  if (const char* now = std::getenv(name)) before_ = now;
  set_environment(name, value);
}

ScopedEnvironment::~ScopedEnvironment() {
  set_environment(name_.c_str(), before_ ? before_->c_str() : nullptr);
}
