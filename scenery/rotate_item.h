#pragma once
// Turns its object about an axis through a point (the position of
// rotateAroundObject, or its own position), rotateSpeed degrees per second.
// A zero axis or speed leaves it still.
//
//   { "type": "RotateItem", "rotateAroundObject": "../Centre", "rotateAroundAxis": [0, 1, 0],
//     "rotateSpeed": 20 }
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {
class GameObject;
}

class RotateItem : public zw::Component {
 public:
  zw::Handle<zw::GameObject> rotateAroundObject;
  zw::Vec3 rotateAroundAxis{0, 0, 0};
  float rotateSpeed = 1;  // degrees per second

  void Update() override;

  static void Reflect(zw::FieldBuilder<RotateItem>& f) {
    f.Field("rotateAroundObject", &RotateItem::rotateAroundObject)
        .Field("rotateAroundAxis", &RotateItem::rotateAroundAxis)
        .Field("rotateSpeed", &RotateItem::rotateSpeed);
  }
};
