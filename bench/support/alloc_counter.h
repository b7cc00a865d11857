#pragma once
// Counts heap allocations of the whole process (global operator new is replaced
// in alloc_counter.cpp), so benchmarks can report allocations per frame.
#include <cstdint>

namespace zw_bench {
uint64_t AllocCount();
}
