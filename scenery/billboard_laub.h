#pragma once
// Foliage drawn as an upright cut-out that always faces the main camera: in
// front of the camera it turns about the vertical to look at it and is
// shown; behind the camera it is hidden and left as it is.
//
//   { "type": "BillboardLaub" }
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace zw {
class Camera;
class MeshRenderer;
}

class BillboardLaub : public zw::Component {
 public:
  void Start() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<BillboardLaub>&) {}

 private:
  zw::Handle<zw::Camera> camera_;
  zw::Handle<zw::MeshRenderer> renderer_;
};
