// Living within a limit on the address space (ulimit -v). Without one,
// address space costs nothing and the program reserves it freely for
// speed; under one, what it reserves is what the limit counts.
#pragma once

#include <cstdint>

/// Whether the process runs under a limit on its address space.
bool address_space_limited();

/// Under such a limit, has every thread allocate from the C library's one
/// main area: an area of a thread's own reserves 64 MiB of address space,
/// and a thread refused one retries at every allocation, which makes a run
/// crawl. Without a limit, areas of their own are faster and are kept.
void fit_allocator_to_address_space();

/// At most `count` items of `bytes_each`: under a limit, only as many as
/// fit, with the copies that growing, sorting and writing them make, in
/// what the limit leaves the process now and once `threads` more threads
/// have reserved their stacks.
uint64_t items_within_address_space(uint64_t count, uint64_t bytes_each, int threads);
