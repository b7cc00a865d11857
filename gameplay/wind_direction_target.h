#pragma once
// Implemented by scenery that turns with the wind (a windmill's rudder): the
// wind set-up writes the chosen direction and puts the original one back.
#include "engine/math.h"

class WindDirectionTarget {
 public:
  virtual ~WindDirectionTarget() = default;
  virtual zw::Quat GetWindDirection() const = 0;
  virtual void SetWindDirection(zw::Quat direction) = 0;
};
