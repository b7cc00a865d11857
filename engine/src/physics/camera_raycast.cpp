// Ray casts through a camera's screen pixel.
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace zw {

bool Physics::RaycastFromCamera(const Camera& camera, Vec2 screenPoint, RaycastHit& hit, float maxDistance,
                                uint32_t layerMask) {
  return Raycast(camera.ScreenPointToRay(screenPoint), hit, maxDistance, layerMask);
}

}  // namespace zw
