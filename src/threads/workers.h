// Worker threads: how many the run may use, and work shared among them in
// no particular order. Work whose results must come out in order goes
// through ordered_job.h.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

/// The thread count asked for by the text of PELLORAN_THREADS: a whole
/// number from 1 to 1024; nothing for any other text.
std::optional<int> parse_thread_count(const std::string& text);

/// The threads a run uses: PELLORAN_THREADS when it is set and valid, else
/// the cores this process may run on.
int thread_count();

/// Calls work(i, worker) for i in 0..count-1 on up to threads threads
/// (worker numbers them from 0), taking the next i as each one finishes.
/// The first exception thrown stops the others taking more and is thrown
/// again here.
void parallel_for(int threads, uint64_t count,
                  const std::function<void(uint64_t i, int worker)>& work);
