#include "app/search_watch.h"

#include <cstdlib>
#include <system_error>

#include "platform/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

// The line shows once a search has gone on this long, and is drawn again
// at most this often.
constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRedraw = std::chrono::milliseconds(250);
// How often the watch wakes: also how soon a gone reader is noticed.
constexpr auto kTick = std::chrono::milliseconds(100);

}  // namespace

SearchWatch::SearchWatch(Console* console, ProgressLine* line, const Progress* progress,
                         const std::atomic<uint64_t>* lines)
    : console_(console), progress_(progress), lines_(lines), watch_pipe_(is_pipe(console->out)) {
  console_->progress_line = line;
  if (!console_->progress_line && !watch_pipe_) return;
  try {
    thread_ = std::thread([this] { watch(); });
  } catch (const std::system_error&) {
    // Without a thread, the search runs unwatched: the line does not
    // show, and a gone reader is noticed at the next write.
  }
}

SearchWatch::~SearchWatch() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> hold(stop_lock_);
      stopping_ = true;
    }
    stop_signal_.notify_one();
    thread_.join();
  }
  std::lock_guard<std::mutex> hold(console_->lock);
  if (console_->progress_line) erase_progress_line(console_->progress_line);
  console_->progress_line = nullptr;
}

void SearchWatch::watch() {
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(stop_lock_);
      if (stop_signal_.wait_for(hold, kTick, [this] { return stopping_; })) return;
    }
    if (watch_pipe_ && pipe_reader_gone(console_->out)) end_for_lost_reader();
    if (console_->progress_line) refresh();
  }
}

void SearchWatch::refresh() {
  Clock::time_point now = Clock::now();
  if (now - began_ < kQuietStart || now - drawn_ < kRedraw) return;
  drawn_ = now;
  double seconds = std::chrono::duration<double>(now - began_).count();
  double share = progress_->share();
  std::string text =
      progress_text(share, seconds, lines_->load(), time_left_.guess(share, seconds));
  std::lock_guard<std::mutex> hold(console_->lock);
  if (console_->lost_output_errno) return;
  if (console_->progress_line->shown && text == drawn_text_) return;
  draw_progress_line(console_->progress_line, text);
  drawn_text_ = text;
}

// The reader of the pipe has gone. The run ends as it would at its next
// write, so that write is made now: with SIGPIPE at its default the signal
// ends the process, as for any tool; otherwise the write fails, and the
// run ends with its one line on the error stream. A pipe without a reader
// takes no bytes, so the line feed reaches no one.
void SearchWatch::end_for_lost_reader() {
  if (!write_text(console_, "\n")) std::_Exit(report_lost_output(console_));
  watch_pipe_ = false;  // written after all: the pipe is not watched again
}
