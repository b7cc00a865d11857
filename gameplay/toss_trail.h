#pragma once
// A trail of fading copies behind a flying item: with a trailObject, every
// second frame in which the item moved drops a copy of it that goes
// autoRemoveDelay seconds later (the copies come from the scene's
// TrailPiecePool, so trails make no new objects once it has grown). Without
// one (the dropped pieces carry the component this way) the object shrinks
// by one unit of scale per second.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {
class GameObject;
}

class TossTrail : public zw::Component {
 public:
  zw::Handle<zw::GameObject> trailObject;  // the piece template, or none

  static constexpr float kAutoRemoveDelay = 0.6f;

  int piecesDropped() const { return piecesDropped_; }

  void Start() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<TossTrail>& f) { f.Field("trailObject", &TossTrail::trailObject); }

 private:
  zw::Vec3 lastPosition_{0, 0, 0};
  bool skip_ = true;
  int piecesDropped_ = 0;
};
