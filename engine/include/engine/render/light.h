#pragma once
// Light: directional (shines along its object's forward), point (from its
// position, fading out to range) or spot (a cone of spotAngle degrees along
// forward). The first directional light with shadows casts a shadow map.
// Up to four point, spot or further directional lights light each object.
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;          // point and spot
  float spotAngle = 30;      // full cone angle, degrees
  bool shadows = false;      // directional only
  float shadowStrength = 0.8f;  // 0: no darkening .. 1: black shadows
  float shadowBias = 0.0015f;

  // Enabled lights on active objects, in the order they were enabled.
  static const std::vector<Light*>& AllEnabled();

  void OnEnable() override;
  void OnDisable() override;
  ~Light() override;

  static void Reflect(FieldBuilder<Light>& f);
};

}  // namespace zw
