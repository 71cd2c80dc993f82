// Filters that turn a query away from a split before it searches: every
// value that a step of one tabled part with another makes, either way
// round, kept sorted as floats. A range that none of them falls in has no
// formula of that split. Built for the splits a query asks often, within
// a bound on their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "value/preimage.h"
#include "value/value_table.h"

/// What the split filters of the threads' queries hold together, at most.
constexpr size_t kSplitFilterBytes = size_t{256} << 20;

/// The keys a filter's build sorts, kept from one build to the next: a
/// fresh allocation of their size would fault in its pages at each build.
struct StepKeys {
  std::vector<uint32_t> keys;
  std::vector<uint32_t> scratch;
};

/// The values a split's steps make, as floats: rounding to float keeps
/// their order, so a double range maps onto a float range holding at
/// least every value that falls in it.
std::vector<float> split_step_values(const ValueTable& a, const ValueTable& b, StepKeys* buffers);

class SplitFilters {
 public:
  explicit SplitFilters(size_t most_bytes) : most_bytes_(most_bytes) {}

  /// Whether a step of a value of a with a value of b, either way round
  /// and by any operator, may land in the range. True, without a look,
  /// until the split has been asked often enough to pay for its filter,
  /// where its tables are too small or too large for one, and where the
  /// filter would pass the bound.
  bool may_reach(const ValueTable& a, const ValueTable& b, ValueRange range);

 private:
  struct Key {
    const ValueTable* low;
    const ValueTable* high;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  // A split's filter, and how it has served: one that turns few ranges
  // away is dropped, and the split is searched without one from then on.
  struct Filter {
    // Before the build, the asks that wait for it; after, those it has
    // served, until it is judged.
    uint32_t asked = 0;
    uint32_t turned_away = 0;
    bool built = false;
    bool dropped = false;
    std::vector<float> values;
  };

  bool worth_a_filter(const ValueTable& a, const ValueTable& b) const;
  void build(Filter* filter, const ValueTable& a, const ValueTable& b);
  void judge(Filter* filter);

  size_t most_bytes_;
  size_t bytes_ = 0;
  StepKeys step_keys_;
  std::unordered_map<Key, Filter, KeyHash> filters_;
};
