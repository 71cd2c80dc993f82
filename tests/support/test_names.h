// Names for the rows of parameterised tests, made from their labels.
#pragma once

#include <cctype>
#include <string>

/// The label with every character that a test name cannot hold made "_".
inline std::string test_name(const char* label) {
  std::string name;
  for (const char* p = label; *p; ++p) {
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  }
  return name;
}
