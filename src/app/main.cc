/*
 * Binds a Console to the standard streams and passes run the arguments after the program name.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "threads/address_space.h"
#include "app/run.h"

int main(int argc, char** argv) {
  fit_allocator_to_address_space();
  std::vector<std::string> args(argv + 1, argv + argc);
  Console console{.in = stdin, .out = stdout, .err = stderr};
  return run(args, &console);
}
