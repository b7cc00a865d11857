#pragma once
// Heap allocations on the main thread (every malloc, calloc and realloc; see
// engine/alloc_count.h), so benchmarks can report allocations per frame with
// the graphics driver's share apart.
#include <cstdint>

namespace zw_bench {
uint64_t AllocCount();
uint64_t DriverAllocCount();
}  // namespace zw_bench
