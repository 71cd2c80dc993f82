/*
 * Calls run between prepare_console and restore_console, giving it the arguments without argv[0]
 * and returning its status as the exit status.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/run.h"
#include "platform/platform.h"
#include "threads/address_space.h"

int main(int argc, char** argv) {
  fit_allocator_to_address_space();
  std::vector<std::string> args(argv + 1, argv + argc);
  prepare_console();
  Console console{.in = stdin, .out = stdout, .err = stderr};
  int status = run(args, &console);
  restore_console();
  return status;
}
