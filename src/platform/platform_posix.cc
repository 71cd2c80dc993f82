// The POSIX side of the platform: Linux first, any POSIX system after.
#include "platform/platform.h"

#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <sched.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <csignal>
#include <cstring>
#include <fstream>

namespace {

// What a signal that ends the run writes first, and where.
volatile std::sig_atomic_t interrupt_text_armed = 0;
int interrupt_fd = -1;
const char* interrupt_text = nullptr;
size_t interrupt_text_size = 0;

// The run ends by its signal, as it would have without the handler.
extern "C" void write_then_end(int signal_number) {
  if (interrupt_text_armed && interrupt_fd >= 0) {
    ssize_t ignored = write(interrupt_fd, interrupt_text, interrupt_text_size);
    (void)ignored;
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace

void prepare_console() {}

void restore_console() {}

bool is_terminal(std::FILE* stream) {
  int fd = fileno(stream);
  return fd >= 0 && isatty(fd);
}

int terminal_columns(std::FILE* stream) {
  winsize size{};
  int fd = fileno(stream);
  if (fd < 0 || ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void write_at_interrupt(std::FILE* stream, const char* text) {
  if (interrupt_text) return;
  interrupt_fd = fileno(stream);
  interrupt_text = text;
  interrupt_text_size = std::strlen(text);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction now{};
    sigaction(signal_number, nullptr, &now);
    if (now.sa_handler != SIG_DFL) continue;  // ignored by whoever started the run
    struct sigaction action{};
    action.sa_handler = write_then_end;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
}

void arm_interrupt_text(bool armed) { interrupt_text_armed = armed ? 1 : 0; }

int write_error(int c_library_error) { return c_library_error; }

bool is_pipe(std::FILE* stream) {
  int fd = fileno(stream);
  struct stat info{};
  return fd >= 0 && fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
}

bool pipe_reader_gone(std::FILE* stream) {
  // A pipe's writing end reports an error once no reader is left; no event
  // is asked for, so a pipe with room to write does not count.
  pollfd watched{fileno(stream), 0, 0};
  return poll(&watched, 1, 0) > 0 && (watched.revents & (POLLERR | POLLHUP)) != 0;
}

int processor_count() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
  return 0;
}

uint64_t address_space_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  return limit.rlim_cur;
}

uint64_t address_space_used() {
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0;
  if (!(statm >> pages)) return UINT64_MAX;
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

uint64_t thread_stack_bytes() {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return 0;
  size_t bytes = 0;
  pthread_attr_getstacksize(&attributes, &bytes);
  pthread_attr_destroy(&attributes);
  return bytes;
}

void allocate_from_one_area() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
#endif
}
