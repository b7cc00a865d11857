#pragma once
// Moves its object slowly round a point on a level circle, always looking at
// the point: a camera that circles a set piece, say. Runs on the scaled frame
// time, so it stands still while the game is paused.
//
//   { "type": "TurntableOrbit", "center": [0, 0.8, 0], "radius": 7, "height": 3.2,
//     "startAngle": 0, "degreesPerSecond": 4 }
//
// The angle is measured about +y from -z: at 0 the object stands on the -z
// side of the centre looking towards +z.
#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

class TurntableOrbit : public zw::Component {
 public:
  zw::Vec3 center{0, 0, 0};  // world point looked at
  float radius = 6;          // horizontal distance from the centre
  float height = 3;          // above the centre
  float startAngle = 0;      // degrees
  float degreesPerSecond = 4;

  float angle() const { return angle_; }
  // Places the object at an angle (degrees) on the circle, facing the centre.
  void PlaceAt(float degrees);

  void Start() override;
  void LateUpdate() override;

  static void Reflect(zw::FieldBuilder<TurntableOrbit>& f) {
    f.Field("center", &TurntableOrbit::center)
        .Field("radius", &TurntableOrbit::radius)
        .Field("height", &TurntableOrbit::height)
        .Field("startAngle", &TurntableOrbit::startAngle)
        .Field("degreesPerSecond", &TurntableOrbit::degreesPerSecond);
  }

 private:
  float angle_ = 0;
};
