#pragma once
// Glides its object to and fro between where it started and that place plus
// an offset (in its parent's axes), easing in and out at both ends: a raft
// drifting across a pond, a cart on a track. One whole trip there and back
// takes `period` seconds; `phase` (0..1 of a period) says where in the trip it
// starts. Runs on the scaled frame time, so it stands still while the game is
// paused, and every run of the same frames puts it at the same place.
//
//   { "type": "Shuttle", "offset": [2.4, 0, 0], "period": 6, "phase": 0.25 }
#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

class Shuttle : public zw::Component {
 public:
  zw::Vec3 offset{0, 0, 0};  // the far end, from the start, parent axes
  float period = 6;          // seconds there and back (<= 0: stays put)
  float phase = 0;           // 0 at the start, 0.5 at the far end

  // Where the object is on its track: 0 at the start, 1 at the far end.
  float along() const { return along_; }

  void Start() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<Shuttle>& f) {
    f.Field("offset", &Shuttle::offset).Field("period", &Shuttle::period).Field("phase", &Shuttle::phase);
  }

 private:
  void Place();
  zw::Vec3 home_{0, 0, 0};
  float time_ = 0;  // seconds into the trip
  float along_ = 0;
};
