#pragma once
// Bullet's heap blocks (its arrays, shapes, broadphase nodes, and the
// collision algorithms a contact query makes and drops every step) come from
// a pool of recycled blocks, so steady steps take nothing from the heap once
// the pool holds the largest working set seen.

namespace zw::physics_detail {

// Installs the pool as Bullet's allocator; later calls do nothing. Builds
// with AddressSanitizer keep Bullet on the plain heap, where the sanitizer
// sees every block.
bool InstallBulletPool();

// Blocks the pool has taken from the heap so far (for tests).
unsigned long BulletPoolHeapBlocks();

}  // namespace zw::physics_detail
