/*
 * Runs the program under test as a child whose terminal is a pseudo-terminal, with the test
 * holding the master end. Keys go in through type(), while output reaches screen_ only when
 * read_for() runs, mostly by way of wait_for_text(). The child is reaped once, by status_after()
 * or stop(), and status_ keeps the result for later calls.
 */
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// -2 keeps a death by signal apart from the -1 that status_after() returns for a child still
// running.
int status_of(int wait_status) { return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -2; }

}  // namespace

PseudoTerminal::PseudoTerminal(const std::vector<std::string>& args,
                               const std::function<void()>& child_setup, bool err_to_file) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
  std::string slave_path = ptsname(master_);
  int err_fd = -1;
  if (err_to_file) {
    char err_path[] = "/tmp/pelloran_terminal_XXXXXX";
    err_fd = mkostemp(err_path, O_CLOEXEC);
    err_path_ = err_path;
  }
  pid_ = fork();
  if (pid_ == 0) {
    // A new session has no controlling terminal, so the open that follows can make the slave one.
    setsid();
    int slave = open(slave_path.c_str(), O_RDWR);  // becomes the controlling terminal
    dup2(slave, 0);
    dup2(slave, 1);
    // The copy dup2 makes lacks close-on-exec, so it outlives execv though err_fd itself does not.
    dup2(err_fd >= 0 ? err_fd : slave, 2);
    if (child_setup) child_setup();
    std::vector<char*> argv = {const_cast<char*>(PELLORAN_BINARY)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(PELLORAN_BINARY, argv.data());
    // Reached only if execv fails; _exit skips the exit handlers and stdio buffers inherited from
    // the test.
    _exit(127);
  }
  if (err_fd >= 0) close(err_fd);
}

PseudoTerminal::~PseudoTerminal() {
  stop();
  if (master_ >= 0) close(master_);
  if (!err_path_.empty()) unlink(err_path_.c_str());
}

bool PseudoTerminal::read_for(std::chrono::milliseconds time) {
  pollfd p{master_, POLLIN, 0};
  // A timeout counts as success with nothing new; false means the terminal ended or failed.
  if (poll(&p, 1, static_cast<int>(time.count())) <= 0) return true;
  char buffer[4096];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  screen_.append(buffer, n);
  return true;
}

bool PseudoTerminal::wait_for_text(const std::string& text, std::chrono::seconds within) {
  auto deadline = std::chrono::steady_clock::now() + within;
  while (screen_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (!read_for(std::chrono::milliseconds(100))) return false;
  }
  return true;
}

bool PseudoTerminal::type(const std::string& keys) {
  return write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

int PseudoTerminal::status_after(std::chrono::milliseconds time) {
  auto deadline = std::chrono::steady_clock::now() + time;
  while (status_ == kRunning && pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status_of(status);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    usleep(10000);
  }
  return status_ == kRunning ? -1 : status_;
}

int PseudoTerminal::stop() {
  if (status_ != kRunning || pid_ <= 0) return status_ == kRunning ? -1 : status_;
  int status = 0;
  // A child that has already ended keeps its own exit status; only one still running is killed.
  if (waitpid(pid_, &status, WNOHANG) != pid_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return status_;
}

std::string PseudoTerminal::err() const {
  std::string err;
  int fd = err_path_.empty() ? -1 : open(err_path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return err;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) err.append(buffer, n);
  close(fd);
  return err;
}
