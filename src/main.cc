/*
 * Hands the arguments and standard streams to run.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "run.h"

int main(int argc, char** argv) {
  // Drops argv[0], the program name.
  std::vector<std::string> args(argv + 1, argv + argc);
  Console console{stdin, stdout, stderr};
  return run(args, &console);
}
