#include "gameplay/toss_trail.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/platform.h"
#include "engine/time.h"
#include "gameplay/trail_piece_pool.h"

void TossTrail::Start() {
  lastPosition_ = transform().position();
  // The pool gets all the pieces a flight needs before the item flies: one
  // piece every second frame, each shown for kAutoRemoveDelay, at the frame
  // rate aimed for (60 unless set), and room for a second trail still fading.
  if (const zw::GameObject* piece = trailObject.Get()) {
    if (TrailPiecePool* pool = TrailPiecePool::Instance()) {
      const int target = zw::Platform::Get().targetFrameRate();
      const int fps = std::clamp(target > 0 ? target : 60, 30, 240);
      const int perTrail = static_cast<int>(std::ceil(kAutoRemoveDelay * static_cast<float>(fps) / 2.0f)) + 1;
      pool->Prepare(*piece, 2 * perTrail);
    }
  }
}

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
