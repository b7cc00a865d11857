/*
 * Keeps the frame clock. BeginFrame measures or simulates a frame's length, clamps and scales it,
 * then adds it to game time and to an accumulator that TakeFixedStep spends in fixed-size steps.
 * Reset must come before the first frame, since it sets the start times and chooses between wall
 * clock and fixed frame time.
 */
#include "engine/time.h"

#include <SDL2/SDL_timer.h>

#include <algorithm>
#include <chrono>

#include "engine/log.h"

namespace zw {
namespace {
Time* g_time = nullptr;
double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Time& Time::Get() {
  static Time fallback;
  return g_time ? *g_time : fallback;
}
void Time::SetCurrent(Time* t) { g_time = t; }

void Time::Reset(float fixedFrameTime) {
  *this = Time();
  fixedFrameTime_ = fixedFrameTime;
  startReal_ = lastReal_ = WallSeconds();
}

double Time::realtimeSinceStartup() const {
  if (fixedFrameMode()) return simulatedReal_ + realOffset_;
  return WallSeconds() - startReal_ + realOffset_;
}

void Time::BeginFrame() {
  float dt;
  if (fixedFrameMode()) {
    // While frameCount_ is 0 the delta is zero, so the time spent setting up does not enter game
    // time.
    dt = frameCount_ == 0 ? 0.0f : fixedFrameTime_;
    simulatedReal_ += dt;
  } else {
    double now = WallSeconds();
    dt = frameCount_ == 0 ? 0.0f : static_cast<float>(now - lastReal_);
    lastReal_ = now;
  }
  unscaledDeltaTime_ = std::min(dt, kMaxDeltaTime);
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  time_ += deltaTime_;
  accumulator_ += deltaTime_;
  stepsThisFrame_ = 0;
}

bool Time::TakeFixedStep() {
  // A small epsilon keeps 1/60 s frames from drifting a step late.
  if (accumulator_ + 1e-6 >= kFixedDeltaTime && stepsThisFrame_ < 8) {
    accumulator_ -= kFixedDeltaTime;
    if (accumulator_ < 0) accumulator_ = 0;
    ++stepsThisFrame_;
    return true;
  }
  // At the step limit the backlog is cut to one step at most, so a slow frame does not burden the
  // next ones.
  if (stepsThisFrame_ >= 8) accumulator_ = std::min(accumulator_, double(kFixedDeltaTime));
  fixedAlpha_ = static_cast<float>(accumulator_ / kFixedDeltaTime);
  return false;
}

}  // namespace zw
