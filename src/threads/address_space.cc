#include "threads/address_space.h"

#include <sys/resource.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

bool address_space_limited() {
  rlimit limit{};
  return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

void fit_allocator_to_address_space() {
#if defined(__GLIBC__)
  if (address_space_limited()) mallopt(M_ARENA_MAX, 1);
#endif
}
