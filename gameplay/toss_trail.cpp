#include "gameplay/toss_trail.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/time.h"
#include "gameplay/trail_piece_pool.h"

void TossTrail::Start() { lastPosition_ = transform().position(); }

void TossTrail::Update() {
  if (zw::GameObject* piece = trailObject.Get()) {
    const zw::Vec3 position = transform().position();
    if (position == lastPosition_) return;
    lastPosition_ = position;
    if (skip_) {
      skip_ = false;
      return;
    }
    skip_ = true;
    if (TrailPiecePool* pool = TrailPiecePool::Instance()) {
      if (pool->Drop(*piece, position, transform().rotation(), kAutoRemoveDelay)) ++piecesDropped_;
    }
    return;
  }
  // A dropped piece: shrink, but never through zero (a negative scale would
  // turn the piece inside out before it is removed).
  const float dt = zw::Time::Get().deltaTime();
  transform().SetLocalScale(glm::max(transform().localScale() - zw::Vec3(dt), zw::Vec3(0)));
}

ZW_REGISTER_COMPONENT(TossTrail);
