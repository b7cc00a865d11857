#pragma once
// Heap allocations made on the main thread: every malloc, calloc and realloc
// is counted (C++ new goes through malloc). Allocations made while a
// DriverScope is open, other than through C++ new, are the graphics driver's
// (or the window system's): the renderer opens one around its GL work and
// input around the window system's event queue, so frame reports can show
// the game's own allocations and the driver's apart.
//
// Builds with AddressSanitizer have no hooks (the sanitizer owns malloc);
// there Counting() is false and the counts stay 0.
#include <cstdint>

namespace zw::alloc {

struct Counts {
  uint64_t total = 0;   // every allocation on the main thread
  uint64_t driver = 0;  // the part made inside a DriverScope, not by C++ new
};

// Counts since the process started.
Counts MainThread();
// True when this build counts allocations.
bool Counting();
// The calling thread becomes the counted one (the engine calls this).
void SetMainThread();

// Marks GL work: raw C allocations in its lifetime count as the driver's.
class DriverScope {
 public:
  DriverScope();
  ~DriverScope();
  DriverScope(const DriverScope&) = delete;
  DriverScope& operator=(const DriverScope&) = delete;
};

}  // namespace zw::alloc
