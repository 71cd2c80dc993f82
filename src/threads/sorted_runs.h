// Sorted runs: the lists the threads of a query leave, each sorted on its
// own thread, then read as one sorted whole without being copied into one:
// cut at the same keys in every run, each cut merged apart, so that the
// cuts can be merged on the threads that use them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "threads/workers.h"

template <typename T>
using Runs = std::vector<std::vector<T>>;

/// Sorts each run, one a thread.
template <typename T>
void sort_runs(Runs<T>* runs, int threads) {
  parallel_for(std::max(threads, 1), runs->size(),
               [runs](uint64_t r, int) { std::sort((*runs)[r].begin(), (*runs)[r].end()); });
}

/// Sorts each run, one a thread; empty runs are dropped.
template <typename T>
void sort_each(Runs<T>* runs, int threads) {
  sort_runs(runs, threads);
  std::erase_if(*runs, [](const std::vector<T>& run) { return run.empty(); });
}

/// Where each run is cut into about `cuts` pieces of the whole: cut c of
/// run r is [at[c][r], at[c + 1][r]), and every element of cut c is below
/// every element of cut c + 1.
template <typename T>
std::vector<std::vector<size_t>> cut_runs(const Runs<T>& runs, size_t cuts) {
  const std::vector<T>* longest = nullptr;
  for (const std::vector<T>& run : runs) {
    if (!longest || run.size() > longest->size()) longest = &run;
  }
  cuts = longest ? std::clamp<size_t>(cuts, 1, longest->size()) : 1;
  std::vector<std::vector<size_t>> at(cuts + 1, std::vector<size_t>(runs.size(), 0));
  for (size_t r = 0; r < runs.size(); ++r) at[cuts][r] = runs[r].size();
  for (size_t c = 1; c < cuts; ++c) {
    const T& key = (*longest)[c * longest->size() / cuts];
    for (size_t r = 0; r < runs.size(); ++r) {
      at[c][r] = std::lower_bound(runs[r].begin(), runs[r].end(), key) - runs[r].begin();
    }
  }
  return at;
}

/// Merges cut c of the runs into out.
template <typename T>
void merge_cut(const Runs<T>& runs, const std::vector<std::vector<size_t>>& at, size_t c, T* out) {
  // A few runs: the least head is found by looking at each.
  std::vector<size_t> next = at[c];
  const std::vector<size_t>& end = at[c + 1];
  for (;;) {
    size_t least = runs.size();
    for (size_t r = 0; r < runs.size(); ++r) {
      if (next[r] == end[r]) continue;
      if (least == runs.size() || runs[r][next[r]] < runs[least][next[least]]) least = r;
    }
    if (least == runs.size()) return;
    *out++ = runs[least][next[least]++];
  }
}

/// The elements in cut c.
inline size_t cut_size(const std::vector<std::vector<size_t>>& at, size_t c) {
  size_t size = 0;
  for (size_t r = 0; r < at[c].size(); ++r) size += at[c + 1][r] - at[c][r];
  return size;
}

/// Sorted runs, some of them maybe empty, copied into one sorted list,
/// merged on the threads.
template <typename T>
std::vector<T> merged(const Runs<T>& runs, int threads) {
  auto filled = [](const std::vector<T>& run) { return !run.empty(); };
  if (std::count_if(runs.begin(), runs.end(), filled) == 1) {
    return *std::find_if(runs.begin(), runs.end(), filled);
  }
  std::vector<std::vector<size_t>> at = cut_runs(runs, 4 * static_cast<size_t>(threads));
  std::vector<size_t> starts = {0};
  for (size_t c = 0; c + 1 < at.size(); ++c) starts.push_back(starts.back() + cut_size(at, c));
  std::vector<T> all(starts.back());
  parallel_for(std::max(threads, 1), at.size() - 1,
               [&](uint64_t c, int) { merge_cut(runs, at, c, all.data() + starts[c]); });
  return all;
}

/// The runs as one sorted list, merged on the threads; the runs are emptied.
template <typename T>
std::vector<T> sorted_together(Runs<T>* runs, int threads) {
  sort_each(runs, threads);
  if (runs->empty()) return {};
  if (runs->size() == 1) return std::move((*runs)[0]);
  std::vector<T> all = merged(*runs, threads);
  runs->clear();
  return all;
}
