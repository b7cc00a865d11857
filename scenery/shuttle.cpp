#include "scenery/shuttle.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"

void Shuttle::Start() {
  home_ = transform().localPosition();
  time_ = period > 0 ? std::fmod(std::max(phase, 0.0f), 1.0f) * period : 0;
  Place();
}

void Shuttle::Update() {
  const float dt = zw::Time::Get().deltaTime();
  if (dt <= 0 || period <= 0) return;
  time_ = std::fmod(time_ + dt, period);
  Place();
}

void Shuttle::Place() {
  // A cosine from 0 to 1 and back: slow at both ends, fastest in the middle.
  along_ = period > 0 ? 0.5f - 0.5f * std::cos(time_ / period * 2 * glm::pi<float>()) : 0;
  transform().SetLocalPosition(home_ + offset * along_);
}

ZW_REGISTER_COMPONENT(Shuttle);
