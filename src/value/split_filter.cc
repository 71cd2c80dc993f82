#include "value/split_filter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>

#include "core/ordered_key.h"
#include "core/plain_step.h"
#include "core/radix_sort.h"

namespace {

// A split whose smaller table has fewer values is searched fast enough:
// its search tries only that many values.
constexpr size_t kFewestValues = 16;
// A split with a larger table has a filter too costly for what it saves:
// each value of the smaller is searched fast in the larger, and a filter
// of their steps grows with both.
constexpr size_t kMostValues = 192;
// Asks before a split's filter is built: a build costs about as much as
// some tens of searches of the split.
constexpr uint32_t kAskedBeforeBuilt = 32;
// Asks a filter serves before it is judged on the ranges it turned away.
constexpr uint32_t kAskedBeforeJudged = 64;

}  // namespace

std::vector<float> split_step_values(const ValueTable& a, const ValueTable& b, StepKeys* buffers) {
  // Sorted as keys, in linear time: a filter holds some hundred thousand
  // steps, and a query builds many.
  std::vector<uint32_t>& keys = buffers->keys;
  keys.clear();
  keys.reserve(6 * a.values.size() * b.values.size());
  auto keep = [&](double v) {
    if (std::isfinite(v)) keys.push_back(ordered_float_key(nearest_float(v)));
  };
  for (double x : a.values) {
    for (double y : b.values) {
      keep(x + y);
      keep(x * y);
      keep(x - y);
      keep(y - x);
      keep(divide(x, y));
      keep(divide(y, x));
    }
  }
  sort_by_key<32, 8>(&keys, &buffers->scratch, [](uint32_t key) { return key; });
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::vector<float> steps(keys.size());
  std::transform(keys.begin(), keys.end(), steps.begin(), float_of_key);
  return steps;
}

size_t SplitKeyHash::operator()(const SplitKey& key) const {
  size_t low = std::hash<const void*>{}(key.low);
  return low ^ (std::hash<const void*>{}(key.high) + 0x9e3779b97f4a7c15 + (low << 6) + (low >> 2));
}

namespace {

SplitKey key_of(const ValueTable& a, const ValueTable& b) {
  return std::less<const ValueTable*>{}(&a, &b) ? SplitKey{&a, &b} : SplitKey{&b, &a};
}

// Room for the largest filter's keys from the first build on, so that
// they are neither moved nor faulted in again as builds grow.
std::vector<float> built_values(const ValueTable& a, const ValueTable& b, StepKeys* buffers) {
  size_t most_keys = 6 * kMostValues * kMostValues;
  buffers->keys.reserve(most_keys);
  buffers->scratch.reserve(most_keys);
  return split_step_values(a, b, buffers);
}

}  // namespace

SplitFilterStore::Values SplitFilterStore::obtain(const ValueTable& a, const ValueTable& b,
                                                  StepKeys* buffers, bool* later) {
  *later = false;
  SplitKey key = key_of(a, b);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry& entry = entries_[key];
    if (entry.dropped || entry.values) return entry.values;
    if (entry.building) {
      *later = true;
      return nullptr;
    }
    entry.building = true;
  }
  // Built outside the lock: the other threads go on meanwhile.
  std::unique_ptr<std::vector<float>> values;
  try {
    values = std::make_unique<std::vector<float>>(built_values(a, b, buffers));
  } catch (const std::bad_alloc&) {
    // Only a filter lost: the split is searched without it.
  }
  std::lock_guard<std::mutex> lock(mutex_);
  Entry& entry = entries_[key];
  entry.building = false;
  size_t bytes = values ? values->capacity() * sizeof(float) : 0;
  if (!values || bytes_ + bytes > most_bytes_) {
    entry.dropped = true;
    return nullptr;
  }
  bytes_ += bytes;
  try {
    entry.values = Values(values.release(), [this, bytes](const std::vector<float>* gone) {
      bytes_ -= bytes;
      delete gone;
    });
  } catch (const std::bad_alloc&) {
    // The values have gone with their bytes already.
    entry.dropped = true;
    return nullptr;
  }
  return entry.values;
}

void SplitFilterStore::drop(const ValueTable& a, const ValueTable& b) {
  std::lock_guard<std::mutex> lock(mutex_);
  Entry& entry = entries_[key_of(a, b)];
  entry.dropped = true;
  entry.values = nullptr;
}

bool SplitFilters::worth_a_filter(const ValueTable& a, const ValueTable& b) const {
  // Without room no filter is kept, so none is built.
  if (!store_->has_room()) return false;
  size_t fewer = std::min(a.values.size(), b.values.size());
  size_t more = std::max(a.values.size(), b.values.size());
  return fewer >= kFewestValues && more <= kMostValues;
}

// A filter that has turned away fewer than half of the ranges it was
// asked about costs more than it saves.
void SplitFilters::judge(Held* held, const ValueTable& a, const ValueTable& b) {
  if (held->asked < kAskedBeforeJudged) return;
  if (2 * held->turned_away >= held->asked) return;
  held->dropped = true;
  held->values = nullptr;
  held->begin = held->end = nullptr;
  store_->drop(a, b);
}

bool SplitFilters::may_reach(const ValueTable& a, const ValueTable& b, ValueRange range) {
  if (!worth_a_filter(a, b)) return true;
  Held& held = held_[key_of(a, b)];
  if (held.dropped) return true;
  if (!held.values) {
    if (++held.asked < kAskedBeforeBuilt) return true;
    bool later = false;
    held.values = store_->obtain(a, b, &step_keys_, &later);
    held.asked = 0;
    if (!held.values) {
      held.dropped = !later;
      return true;
    }
    held.begin = held.values->data();
    held.end = held.begin + held.values->size();
  }
  if (!std::isfinite(range.lo) || !std::isfinite(range.hi)) return true;
  const float* at = std::lower_bound(held.begin, held.end, nearest_float(range.lo));
  bool reaches = at != held.end && *at <= nearest_float(range.hi);
  if (held.asked < kAskedBeforeJudged) {
    ++held.asked;
    held.turned_away += !reaches;
    judge(&held, a, b);
  }
  return reaches;
}
