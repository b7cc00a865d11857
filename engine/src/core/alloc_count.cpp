// Main-thread allocation counts, fed by the malloc hooks of this build.
// Replacing malloc in the program interposes it for every library, the GL
// driver included; the replacements forward to glibc's own allocator.
#include "engine/alloc_count.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ZW_ALLOC_HOOKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZW_ALLOC_HOOKS 0
#endif
#endif
#if !defined(ZW_ALLOC_HOOKS) && defined(__GLIBC__)
#define ZW_ALLOC_HOOKS 1
#endif
#ifndef ZW_ALLOC_HOOKS
#define ZW_ALLOC_HOOKS 0
#endif

namespace zw::alloc {
namespace {

// Thread-local state without a constructor, readable from inside malloc.
struct ThreadState {
  bool counted;
  int driverDepth;
  int newDepth;
};
__attribute__((tls_model("initial-exec"))) thread_local ThreadState t_state{false, 0, 0};
Counts g_counts;  // written only by the counted thread

inline void Note() {
  ThreadState& s = t_state;
  if (!s.counted) return;
  ++g_counts.total;
  if (s.driverDepth > 0 && s.newDepth == 0) ++g_counts.driver;
}

}  // namespace

Counts MainThread() { return g_counts; }
bool Counting() { return ZW_ALLOC_HOOKS != 0; }
void SetMainThread() { t_state.counted = true; }

DriverScope::DriverScope() { ++t_state.driverDepth; }
DriverScope::~DriverScope() { --t_state.driverDepth; }

}  // namespace zw::alloc

#if ZW_ALLOC_HOOKS
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);

void* malloc(size_t n) {
  zw::alloc::Note();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  zw::alloc::Note();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  zw::alloc::Note();
  return __libc_realloc(p, n);
}
}

// C++ new: counted once (by the malloc it calls), never as the driver's.
namespace {
void* NewBlock(std::size_t n) {
  ++zw::alloc::t_state.newDepth;
  void* p = std::malloc(n ? n : 1);
  --zw::alloc::t_state.newDepth;
  return p;
}
}  // namespace

void* operator new(std::size_t n) {
  if (void* p = NewBlock(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return NewBlock(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return NewBlock(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
