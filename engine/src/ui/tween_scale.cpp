/*
 * Eases an object's local scale towards a target. Begin records the start and arms the run, Update
 * feeds in frame time, and Advance applies the eased scale until progress reaches 1, then stops
 * and raises onFinished.
 */
#include "engine/ui/tween_scale.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"

namespace zw {

float EaseInOut(float t) {
  // The comparison is false for NaN, which therefore becomes 0. An input of 0.25 eases to about
  // 0.146.
  t = t >= 0 ? std::min(t, 1.0f) : 0.0f;
  // Half a cosine: smooth start and stop, symmetric about the middle.
  return 0.5f - 0.5f * std::cos(t * 3.14159265358979f);
}

TweenScale* TweenScale::Begin(GameObject& object, Vec3 target, float duration) {
  TweenScale* t = object.GetComponent<TweenScale>();
  if (!t) t = object.AddComponent<TweenScale>();
  t->Begin(target, duration);
  return t;
}

void TweenScale::Begin(Vec3 target, float seconds) {
  start_ = transform().localScale();
  to = target;
  duration = seconds;
  elapsed_ = 0;
  running_ = true;
  // With no duration progress() is 1 at once, so the target is set and onFinished raised before
  // Begin returns.
  if (duration <= 0) Advance(0);
}

void TweenScale::Play() {
  transform().SetLocalScale(from);
  Begin(to, duration);
}

float TweenScale::progress() const {
  if (!running_) return 1;
  return duration > 0 ? std::min(elapsed_ / duration, 1.0f) : 1.0f;
}

void TweenScale::OnEnable() {
  if (playOnEnable) Play();
}

void TweenScale::Update() {
  if (!running_) return;
  const Time& time = Time::Get();
  Advance(ignoreTimeScale ? time.unscaledDeltaTime() : time.deltaTime());
}

void TweenScale::Advance(float dt) {
  if (!running_) return;
  elapsed_ += std::max(dt, 0.0f);
  Apply();
  if (progress() >= 1) {
    // Cleared before the event, so a handler may call Begin again and keep its new run.
    running_ = false;
    transform().SetLocalScale(to);  // exactly the target
    onFinished.Raise();
  }
}

void TweenScale::Apply() {
  const float e = EaseInOut(progress());
  transform().SetLocalScale(start_ + (to - start_) * e);
}

ZW_REGISTER_COMPONENT(TweenScale);

}  // namespace zw
