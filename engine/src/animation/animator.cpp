/*
 * Poses parts of an object from animation clips chosen by integer parameters. Each LateUpdate
 * picks a clip, advances its time, works out a target pose for every bound part and writes it to
 * the transforms, blended with the pose held at the last switch while a fade runs. Tracks reach
 * their parts through a table of bindings that also holds the rest poses, so binding has to come
 * before the first pose is written.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace zw {

void Animator::SetInteger(const std::string& name, int value) {
  for (auto& [n, v] : parameters_)
    if (n == name) {
      v = value;
      return;
    }
  parameters_.emplace_back(name, value);
}

int Animator::GetInteger(const std::string& name) const {
  for (auto& [n, v] : parameters_)
    if (n == name) return v;
  // An unset parameter reads as 0, so a condition on 0 holds before anyone sets it.
  return 0;
}

const std::string& Animator::currentClipName() const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  return current_ >= 0 ? clips[static_cast<size_t>(current_)].name : none;
}

// The first clip whose conditions all hold wins, so list order is priority. A clip without
// conditions matches at any time and hides those after it; it belongs last, as the fallback.
// Returns -1 when none match.
int Animator::Choose() const {
  for (size_t i = 0; i < clips.size(); ++i) {
    bool match = true;
    for (auto& cond : clips[i].when)
      if (GetInteger(cond.parameter) != cond.value) {
        match = false;
        break;
      }
    if (match) return static_cast<int>(i);
  }
  return -1;
}

// Tracks of several clips that move the same part share one binding, so its rest pose is taken
// once, from the transform as it is at that moment.
int Animator::BindingOf(GameObject* part) {
  for (size_t i = 0; i < bindings_.size(); ++i)
    if (bindings_[i].part.Get() == part) return static_cast<int>(i);
  Binding b;
  b.part = part;
  const Transform& t = part->transform();
  b.rest = {t.localPosition(), t.localRotation(), t.localScale()};
  b.from = b.target = b.rest;
  bindings_.push_back(b);
  return static_cast<int>(bindings_.size() - 1);
}

// Every part any clip moves, with its rest pose; clips made in code may name
// parts by path only.
void Animator::Bind() {
  bound_ = true;
  bindings_.clear();
  trackBinding_.assign(clips.size(), {});
  for (size_t c = 0; c < clips.size(); ++c) {
    for (auto& track : clips[c].tracks) {
      GameObject* part = track.target.Get();
      if (!part && !track.part.empty()) part = gameObject().Find(track.part);
      if (!part) {
        log::Error("Animator: " + gameObject().Path() + ": clip '" + clips[c].name + "' names a missing part '" +
                   track.part + "'");
        // The placeholder keeps the slots in step with the tracks; EvaluateTarget skips it.
        trackBinding_[c].push_back(-1);
        continue;
      }
      track.target = part;
      trackBinding_[c].push_back(BindingOf(part));
    }
  }
}

void Animator::Start() {
  // Binding again after a pose was written would take the animated pose for the rest pose.
  if (!bound_) Bind();
}

void Animator::EvaluateTarget(int clip, float time) {
  // Starting from rest returns parts and properties this clip does not move, instead of leaving
  // them as an earlier clip put them.
  for (auto& b : bindings_) b.target = b.rest;
  if (clip < 0) return;
  const AnimationClip& c = clips[static_cast<size_t>(clip)];
  const std::vector<int>& slots = trackBinding_[static_cast<size_t>(clip)];
  for (size_t i = 0; i < c.tracks.size() && i < slots.size(); ++i) {
    if (slots[i] < 0) continue;
    const AnimationTrack& track = c.tracks[i];
    Pose& p = bindings_[static_cast<size_t>(slots[i])].target;
    if (!track.positions.empty()) p.position = SampleKeys(track.positions, time);
    if (!track.rotations.empty()) p.rotation = SampleKeys(track.rotations, time);
    if (!track.scales.empty()) p.scale = SampleKeys(track.scales, time);
  }
}

void Animator::Apply(float w) {
  for (auto& b : bindings_) {
    GameObject* part = b.part.Get();
    if (!part) continue;
    Transform& t = part->transform();
    // At full weight the target is written exactly, without blending.
    if (w >= 1.0f) {
      t.SetLocalPosition(b.target.position);
      t.SetLocalRotation(b.target.rotation);
      t.SetLocalScale(b.target.scale);
    } else {
      t.SetLocalPosition(glm::mix(b.from.position, b.target.position, w));
      t.SetLocalRotation(glm::slerp(b.from.rotation, b.target.rotation, w));
      t.SetLocalScale(glm::mix(b.from.scale, b.target.scale, w));
    }
  }
}

// Poses the parts at once and leaves the playing clip, its time and any fade untouched. An index
// out of range changes nothing.
void Animator::SampleClip(int clip, float time) {
  if (!bound_) Bind();
  if (clip < 0 || clip >= static_cast<int>(clips.size())) return;
  EvaluateTarget(clip, time);
  Apply(1.0f);
}

void Animator::LateUpdate() {
  if (!bound_) Bind();
  const Time& time = Time::Get();
  const int chosen = Choose();
  if (chosen != current_) {
    // Fade from wherever the parts are now.
    for (auto& b : bindings_)
      if (GameObject* part = b.part.Get()) {
        const Transform& t = part->transform();
        b.from = {t.localPosition(), t.localRotation(), t.localScale()};
      }
    // There is a fade only between two clips; coming from no clip, the new pose applies at once.
    fading_ = current_ >= 0 && crossFade > 0;
    fade_ = 0;
    current_ = chosen;
    clipTime_ = 0;
    poseDirty_ = true;
  } else if (current_ >= 0) {
    const AnimationClip& c = clips[static_cast<size_t>(current_)];
    const float step = time.deltaTime() * c.speed;
    if (step != 0) {
      const float duration = c.Duration();
      clipTime_ += step;
      // Without a duration the time stays at 0, which also keeps fmod from dividing by zero.
      if (duration <= 0) {
        clipTime_ = 0;
      } else if (c.loop) {
        clipTime_ = std::fmod(clipTime_, duration);
        // fmod keeps the sign, which matters for a negative speed: with duration 2, a time of -0.5
        // becomes 1.5.
        if (clipTime_ < 0) clipTime_ += duration;
      } else {
        clipTime_ = std::clamp(clipTime_, 0.0f, duration);
      }
      poseDirty_ = true;
    }
  }
  if (fading_) {
    // Unscaled time lets a fade finish while game time is stopped. With crossFade 0.2, a frame of
    // 0.05 s adds 0.25.
    fade_ += time.unscaledDeltaTime() / crossFade;
    if (fade_ >= 1) {
      fade_ = 1;
      fading_ = false;
    }
    poseDirty_ = true;
  }
  // When no clip matches, the parts keep their last pose. An unchanged pose is not written again.
  if (!poseDirty_ || current_ < 0) return;
  poseDirty_ = false;
  EvaluateTarget(current_, clipTime_);
  Apply(fading_ ? fade_ : 1.0f);
}

void Animator::Reflect(FieldBuilder<Animator>& f) {
  f.Field("crossFade", &Animator::crossFade).Field("clips", &Animator::clips);
}

ZW_REGISTER_COMPONENT(Animator);

}  // namespace zw
