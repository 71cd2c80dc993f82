#include "threads/address_space.h"

#include <algorithm>

#include "platform/platform.h"

namespace {

// The bytes a list of items may take of what is left: a list that grows
// by doubling holds up to twice its items, and sorting and writing take
// about as much again.
constexpr uint64_t kShareOfWhatIsLeft = 4;

}  // namespace

bool address_space_limited() { return address_space_limit() != UINT64_MAX; }

uint64_t items_within_address_space(uint64_t count, uint64_t bytes_each, int threads) {
  uint64_t limit = address_space_limit();
  if (limit == UINT64_MAX) return count;
  // The search's threads start after this is asked, each with a stack:
  // on a machine of many cores their stacks alone can take half a limit.
  uint64_t stacks = thread_stack_bytes() * static_cast<uint64_t>(std::max(threads, 0));
  uint64_t used = address_space_used();
  uint64_t left = limit > used ? limit - used : 0;
  left = left > stacks ? left - stacks : 0;
  return std::min(count, left / kShareOfWhatIsLeft / std::max<uint64_t>(bytes_each, 1));
}

void fit_allocator_to_address_space() {
  if (address_space_limited()) allocate_from_one_area();
}
