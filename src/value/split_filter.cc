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

size_t SplitFilters::KeyHash::operator()(const Key& key) const {
  size_t low = std::hash<const void*>{}(key.low);
  return low ^ (std::hash<const void*>{}(key.high) + 0x9e3779b97f4a7c15 + (low << 6) + (low >> 2));
}

bool SplitFilters::worth_a_filter(const ValueTable& a, const ValueTable& b) const {
  // Without room no filter is kept, so none is built.
  if (most_bytes_ == 0) return false;
  size_t fewer = std::min(a.values.size(), b.values.size());
  size_t more = std::max(a.values.size(), b.values.size());
  return fewer >= kFewestValues && more <= kMostValues;
}

void SplitFilters::build(Filter* filter, const ValueTable& a, const ValueTable& b) {
  filter->asked = 0;
  filter->built = true;
  try {
    // Room for the largest filter's keys from the first build on, so
    // that they are neither moved nor faulted in again as builds grow.
    size_t most_keys = 6 * kMostValues * kMostValues;
    step_keys_.keys.reserve(most_keys);
    step_keys_.scratch.reserve(most_keys);
    filter->values = split_step_values(a, b, &step_keys_);
  } catch (const std::bad_alloc&) {
    // Only a filter lost: the split is searched without it.
    filter->dropped = true;
    return;
  }
  size_t bytes = filter->values.capacity() * sizeof(float);
  if (bytes_ + bytes > most_bytes_) {
    filter->dropped = true;
    filter->values = {};
    return;
  }
  bytes_ += bytes;
}

// A filter that has turned away fewer than half of the ranges it was
// asked about costs more than it saves.
void SplitFilters::judge(Filter* filter) {
  if (filter->asked < kAskedBeforeJudged) return;
  if (2 * filter->turned_away >= filter->asked) return;
  filter->dropped = true;
  bytes_ -= filter->values.capacity() * sizeof(float);
  filter->values = {};
}

bool SplitFilters::may_reach(const ValueTable& a, const ValueTable& b, ValueRange range) {
  if (!worth_a_filter(a, b)) return true;
  bool a_first = std::less<const ValueTable*>{}(&a, &b);
  Filter& filter = filters_[a_first ? Key{&a, &b} : Key{&b, &a}];
  if (filter.dropped) return true;
  if (!filter.built) {
    if (++filter.asked < kAskedBeforeBuilt) return true;
    build(&filter, a, b);
    if (filter.dropped) return true;
  }
  if (!std::isfinite(range.lo) || !std::isfinite(range.hi)) return true;
  auto at = std::lower_bound(filter.values.begin(), filter.values.end(), nearest_float(range.lo));
  bool reaches = at != filter.values.end() && *at <= nearest_float(range.hi);
  if (filter.asked < kAskedBeforeJudged) {
    ++filter.asked;
    filter.turned_away += !reaches;
    judge(&filter);
  }
  return reaches;
}
