#include "app/search_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace {

using Clock = std::chrono::steady_clock;

// The line shows once a search has gone on this long, and is drawn again
// at most this often.
constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRedraw = std::chrono::milliseconds(250);
// How often the watch wakes: also how soon a gone reader is noticed.
constexpr int kTickMs = 100;

// Standard output's descriptor when it is a pipe, else -1.
int pipe_of(std::FILE* out) {
  int fd = fileno(out);
  struct stat info{};
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) return -1;
  return fd;
}

}  // namespace

SearchWatch::SearchWatch(Console* console, StatusLine* line, const Progress* progress,
                         const std::atomic<uint64_t>* lines)
    : console_(console), progress_(progress), lines_(lines), pipe_fd_(pipe_of(console->out)) {
  console_->status = line;
  if (!console_->status && pipe_fd_ < 0) return;
  if (pipe2(wake_, O_CLOEXEC) != 0) return;
  try {
    thread_ = std::thread([this] { watch(); });
  } catch (const std::system_error&) {
    // Without a thread, the search runs unwatched: the line does not
    // show, and a gone reader is noticed at the next write.
  }
}

SearchWatch::~SearchWatch() {
  if (thread_.joinable()) {
    char stop = 0;
    ssize_t ignored = write(wake_[1], &stop, 1);
    (void)ignored;
    thread_.join();
  }
  for (int fd : wake_) {
    if (fd >= 0) close(fd);
  }
  std::lock_guard<std::mutex> hold(console_->lock);
  if (console_->status) erase_status(console_->status);
  console_->status = nullptr;
}

void SearchWatch::watch() {
  for (;;) {
    // A pipe's writing end reports an error once no reader is left; no
    // event is asked for, so a pipe with room to write does not wake it.
    pollfd fds[2] = {{wake_[0], POLLIN, 0}, {pipe_fd_, 0, 0}};
    int ready = poll(fds, pipe_fd_ >= 0 ? 2 : 1, kTickMs);
    if (ready > 0 && fds[0].revents != 0) return;
    if (ready > 0 && (fds[1].revents & (POLLERR | POLLHUP))) end_for_lost_reader();
    if (console_->status) refresh();
  }
}

void SearchWatch::refresh() {
  Clock::time_point now = Clock::now();
  if (now - began_ < kQuietStart || now - drawn_ < kRedraw) return;
  drawn_ = now;
  double seconds = std::chrono::duration<double>(now - began_).count();
  std::string text = status_text(progress_->share(), seconds, lines_->load());
  std::lock_guard<std::mutex> hold(console_->lock);
  if (console_->lost_output_errno) return;
  if (console_->status->shown && text == drawn_text_) return;
  draw_status(console_->status, text);
  drawn_text_ = text;
}

// The reader of the pipe has gone. The run ends as it would at its next
// write, so that write is made now: with SIGPIPE at its default the signal
// ends the process, as for any tool; otherwise the write fails, and the
// run ends with its one line on the error stream. A pipe without a reader
// takes no bytes, so the line feed reaches no one.
void SearchWatch::end_for_lost_reader() {
  if (!write_text(console_, "\n")) _exit(report_lost_output(console_));
  pipe_fd_ = -1;  // written after all: the pipe is not watched again
}
