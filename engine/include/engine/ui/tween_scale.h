#pragma once
// TweenScale: grows or shrinks its object's transform scale to a target over
// a duration, easing in and out. It runs on the scaled frame time (so it
// stands still while the game is paused) unless ignoreTimeScale is set.
//
//   { "type": "TweenScale", "from": [0, 0, 0], "to": [1, 1, 1], "duration": 0.3,
//     "playOnEnable": true, "ignoreTimeScale": true }
#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {

// Ease in and out: 0 at 0, 1 at 1, flat at both ends, 0.5 at the middle.
float EaseInOut(float t);

class TweenScale : public Component {
 public:
  Vec3 from{0, 0, 0};
  Vec3 to{1, 1, 1};
  float duration = 0.25f;
  bool ignoreTimeScale = false;
  bool playOnEnable = false;  // starts from `from` each time the object is enabled

  Event<> onFinished;

  // Tweens an object's scale from where it is now to target (adds the
  // component when the object has none). Returns the tween.
  static TweenScale* Begin(GameObject& object, Vec3 target, float duration);
  // From the current scale to target over duration (<= 0: at once).
  void Begin(Vec3 target, float duration);
  // From `from` to `to` over `duration`.
  void Play();
  bool running() const { return running_; }
  float progress() const;  // 0..1 of the duration

  void OnEnable() override;
  void Update() override;

  static void Reflect(FieldBuilder<TweenScale>& f) {
    f.Field("from", &TweenScale::from)
        .Field("to", &TweenScale::to)
        .Field("duration", &TweenScale::duration)
        .Field("ignoreTimeScale", &TweenScale::ignoreTimeScale)
        .Field("playOnEnable", &TweenScale::playOnEnable);
  }

  // Advances the tween by dt seconds (Update calls it with the frame time).
  void Advance(float dt);

 private:
  void Apply();
  Vec3 start_{1, 1, 1};
  float elapsed_ = 0;
  bool running_ = false;
};

}  // namespace zw
