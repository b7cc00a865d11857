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

// Brings the free blocks of the small sizes back up to a spare stock; the
// physics module calls it after placing new colliders (a scene load, a
// spawn), the times allowed to allocate, so steady steps need not.
void TopUpBulletPool();

}  // namespace zw::physics_detail
