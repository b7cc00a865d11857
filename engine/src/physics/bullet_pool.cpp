#include "physics/bullet_pool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define ZW_BULLET_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZW_BULLET_POOL 0
#endif
#endif
#ifndef ZW_BULLET_POOL
#define ZW_BULLET_POOL 1
#endif

namespace zw::physics_detail {
namespace {

// Each block starts with a header naming its size class; a freed block's
// payload links it into its class's free list. Blocks above the largest class
// go straight to the heap and back.
constexpr uint64_t kMagic = 0x7a77'b011'e7b0'0151ull;
constexpr int kMinShift = 5;   // 32 bytes
constexpr int kMaxShift = 16;  // 64 kB
constexpr int kClasses = kMaxShift - kMinShift + 1;
constexpr uint32_t kLarge = 0xffffffffu;
// The small classes keep this many free blocks after a top-up, so the first
// contacts of a kind in play (a new pair of shapes makes its algorithm, a
// body wakes) find blocks without going to the heap.
constexpr int kSpareShift = 12;  // up to 4 kB
constexpr int kSpareBlocks = 32;

struct alignas(16) Header {
  uint64_t magic;
  uint32_t sizeClass;
  uint32_t unused;
};
static_assert(sizeof(Header) == 16);

struct FreeBlock {
  FreeBlock* next;
};

std::mutex g_mutex;  // Bullet runs on the main thread; the lock only keeps a stray caller safe
FreeBlock* g_free[kClasses] = {};
int g_freeCount[kClasses] = {};
bool g_installed = false;

int ClassOf(size_t bytes) {
  int shift = kMinShift;
  while (shift <= kMaxShift && (size_t{1} << shift) < bytes) ++shift;
  return shift <= kMaxShift ? shift - kMinShift : -1;
}

// With g_mutex held.
void PushFree(int cls, Header* h) {
  auto* b = reinterpret_cast<FreeBlock*>(h + 1);
  b->next = g_free[cls];
  g_free[cls] = b;
  ++g_freeCount[cls];
}

// With g_mutex held.
void TopUpLocked() {
  for (int shift = kMinShift; shift <= kSpareShift; ++shift) {
    const int cls = shift - kMinShift;
    while (g_freeCount[cls] < kSpareBlocks) {
      auto* h = static_cast<Header*>(std::malloc(size_t{1} << shift));
      if (!h) return;
      PushFree(cls, h);
    }
  }
}

void* PoolAlloc(size_t size) {
  const size_t bytes = size + sizeof(Header);
  const int cls = ClassOf(bytes);
  Header* h = nullptr;
  if (cls >= 0) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (FreeBlock* b = g_free[cls]) {
      g_free[cls] = b->next;
      --g_freeCount[cls];
      h = reinterpret_cast<Header*>(b) - 1;
    } else {
      h = static_cast<Header*>(std::malloc(size_t{1} << (cls + kMinShift)));
    }
  } else {
    h = static_cast<Header*>(std::malloc(bytes));
  }
  if (!h) return nullptr;
  h->magic = kMagic;
  h->sizeClass = cls >= 0 ? static_cast<uint32_t>(cls) : kLarge;
  return h + 1;
}

void PoolFree(void* p) {
  if (!p) return;
  Header* h = static_cast<Header*>(p) - 1;
  // A block Bullet took before the pool was installed has no header of ours.
  if (h->magic != kMagic) {
    std::free(p);
    return;
  }
  if (h->sizeClass == kLarge) {
    h->magic = 0;
    std::free(h);
    return;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  PushFree(static_cast<int>(h->sizeClass), h);
}

}  // namespace

bool InstallBulletPool() {
  if (!ZW_BULLET_POOL) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_installed) {
    TopUpLocked();
    btAlignedAllocSetCustom(PoolAlloc, PoolFree);
  }
  g_installed = true;
  return true;
}

void TopUpBulletPool() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_installed) TopUpLocked();
}

}  // namespace zw::physics_detail
