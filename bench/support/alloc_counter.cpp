#include "support/alloc_counter.h"

#include "engine/alloc_count.h"

namespace zw_bench {
// The calling thread (the benchmark's) is the counted one.
uint64_t AllocCount() {
  zw::alloc::SetMainThread();
  return zw::alloc::MainThread().total;
}
uint64_t DriverAllocCount() { return zw::alloc::MainThread().driver; }
}  // namespace zw_bench
