/*
 * Turns foliage towards the main camera each frame and hides it while it is behind. The camera is
 * held by handle and looked up again when it is gone.
 */
#include "scenery/billboard_laub.h"

#include "engine/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/transform.h"

void BillboardLaub::Start() {
  camera_ = zw::Camera::Current();
  renderer_ = gameObject().GetComponent<zw::MeshRenderer>();
}

void BillboardLaub::Update() {
  zw::Camera* cam = camera_.Get();
  if (!cam) {
    // A scene may bring its main camera later.
    cam = zw::Camera::Current();
    camera_ = cam;
    if (!cam) return;
  }
  const zw::Transform& eye = cam->transform();
  const zw::Vec3 at = transform().position();
  // In the camera's own space z grows forwards, so a negative z means behind it.
  const bool inFront = eye.InverseTransformPoint(at).z >= 0;
  if (inFront) {
    const zw::Vec3 camPos = eye.position();
    // The target takes the object's own height, which keeps the cut-out upright when the camera is
    // higher or lower.
    transform().LookAt({camPos.x, at.y, camPos.z});
  }
  if (zw::MeshRenderer* r = renderer_.Get()) r->visible = inFront;
}

ZW_REGISTER_COMPONENT(BillboardLaub);
