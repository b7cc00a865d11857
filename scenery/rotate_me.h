#pragma once
// Spins its object about its own x, y and/or z axes (in that order, each that
// is switched on) by rotationSpeed degrees per second.
//
//   { "type": "RotateMe", "rotationSpeed": 45, "AxisX": false, "AxisY": true }
#include "engine/component.h"
#include "engine/registry.h"

class RotateMe : public zw::Component {
 public:
  float rotationSpeed = 0;  // degrees per second
  bool AxisX = true;
  bool AxisY = false;
  bool AxisZ = false;

  void Update() override;

  static void Reflect(zw::FieldBuilder<RotateMe>& f) {
    f.Field("rotationSpeed", &RotateMe::rotationSpeed)
        .Field("AxisX", &RotateMe::AxisX)
        .Field("AxisY", &RotateMe::AxisY)
        .Field("AxisZ", &RotateMe::AxisZ);
  }
};
