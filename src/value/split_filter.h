// Filters that turn a query away from a split before it searches: every
// value that a step of one tabled part with another makes, either way
// round, kept sorted as floats. A range that none of them falls in has no
// formula of that split. Built for the splits a query asks often, once for
// all its threads, within a bound on their bytes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "value/value_range.h"
#include "value/value_table.h"

/// What the split filters of a query hold, at most.
constexpr size_t kSplitFilterBytes = size_t{256} << 20;

/// The keys a filter's build sorts, kept from one build to the next: a
/// fresh allocation of their size would fault in its pages at each build.
struct StepKeys {
  std::vector<uint32_t> keys;
  std::vector<uint32_t> scratch;
};

/// A split's two tables, the one at the lower address first.
struct SplitKey {
  const ValueTable* low;
  const ValueTable* high;
  bool operator==(const SplitKey&) const = default;
};
struct SplitKeyHash {
  size_t operator()(const SplitKey& key) const;
};

/// The values a split's steps make, as floats: rounding to float keeps
/// their order, so a double range maps onto a float range holding at
/// least every value that falls in it.
std::vector<float> split_step_values(const ValueTable& a, const ValueTable& b, StepKeys* buffers);

/// The filters of one query, shared by its threads: each is built once,
/// by the first thread that asks for it, and kept within a bound on their
/// bytes; a filter that one thread drops is built no more. The store
/// outlives the threads' SplitFilters, which hold its filters.
class SplitFilterStore {
 public:
  explicit SplitFilterStore(size_t most_bytes) : most_bytes_(most_bytes) {}

  /// A filter's sorted values, shared, or nothing when it is being built
  /// (later is set: ask again) or never will be.
  using Values = std::shared_ptr<const std::vector<float>>;
  Values obtain(const ValueTable& a, const ValueTable& b, StepKeys* buffers, bool* later);
  /// Builds the filter of a and b no more; its values go with their last
  /// holder.
  void drop(const ValueTable& a, const ValueTable& b);

  bool has_room() const { return most_bytes_ > 0; }
  /// What the filters built take now, until their last holder lets them go.
  size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    bool building = false;
    bool dropped = false;
    Values values;
  };

  const size_t most_bytes_;
  // Counted until the last holder lets the values go.
  std::atomic<size_t> bytes_{0};
  std::mutex mutex_;
  std::unordered_map<SplitKey, Entry, SplitKeyHash> entries_;
};

/// One thread's side of the split filters: what it has asked of each
/// split, and the filters it holds.
class SplitFilters {
 public:
  explicit SplitFilters(SplitFilterStore* store) : store_(store) {}

  /// Whether a step of a value of a with a value of b, either way round
  /// and by any operator, may land in the range. True, without a look,
  /// until the split has been asked often enough to pay for its filter,
  /// where its tables are too small or too large for one, and where the
  /// filter would pass the bound.
  bool may_reach(const ValueTable& a, const ValueTable& b, ValueRange range);

 private:
  // A split's filter as this thread holds it, and how it has served: one
  // that turns few ranges away is dropped, and the split is searched
  // without one from then on.
  struct Held {
    // Before the filter is held, the asks that wait for it; after, those
    // it has served, until it is judged.
    uint32_t asked = 0;
    uint32_t turned_away = 0;
    bool dropped = false;
    SplitFilterStore::Values values;
    // The values' own bounds, read without a step through the pointer.
    const float* begin = nullptr;
    const float* end = nullptr;
  };

  bool worth_a_filter(const ValueTable& a, const ValueTable& b) const;
  void judge(Held* held, const ValueTable& a, const ValueTable& b);

  SplitFilterStore* store_;
  StepKeys step_keys_;
  std::unordered_map<SplitKey, Held, SplitKeyHash> held_;
};
