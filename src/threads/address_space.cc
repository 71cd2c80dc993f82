#include "threads/address_space.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The bytes a list of items may take of what is left: a list that grows
// by doubling holds up to twice its items, and sorting and writing take
// about as much again.
constexpr uint64_t kShareOfWhatIsLeft = 4;

uint64_t address_space_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  return limit.rlim_cur;
}

// The address space the process has reserved, from the kernel's count;
// where that cannot be read, all of it.
uint64_t address_space_used() {
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0;
  if (!(statm >> pages)) return UINT64_MAX;
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

bool address_space_limited() { return address_space_limit() != UINT64_MAX; }

uint64_t items_within_address_space(uint64_t count, uint64_t bytes_each) {
  uint64_t limit = address_space_limit();
  if (limit == UINT64_MAX) return count;
  uint64_t used = address_space_used();
  uint64_t left = limit > used ? limit - used : 0;
  return std::min(count, left / kShareOfWhatIsLeft / std::max<uint64_t>(bytes_each, 1));
}

void fit_allocator_to_address_space() {
#if defined(__GLIBC__)
  if (address_space_limited()) mallopt(M_ARENA_MAX, 1);
#endif
}
