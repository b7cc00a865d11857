/*
 * Follows one pointer at a time and decides at its release whether the path was a swipe: long
 * enough, quick enough and without a sharp turn. A press starts tracking, drags check the path and
 * report progress, and release and cancel both end in Finish. onSwipeEnd is raised for rejected
 * swipes too, onSwipe only for accepted ones.
 */
#include "engine/input/swipe.h"

#include <algorithm>
#include <cmath>

namespace zw {

SwipeRecognizer::SwipeRecognizer(const SwipeDef& settings) : settings_(settings) {}

// With a reference height of 1080 and a screen side of 2160 this is 0.5, so a minDistance of 100
// means 200 pixels. A size that is not positive gives 1, leaving pixels unscaled.
float SwipeRecognizer::toReference() const {
  if (settings_.referenceHeight <= 0 || screenSide_ <= 0) return 1;
  return settings_.referenceHeight / screenSide_;
}

float SwipeRecognizer::minDistancePixels() const { return settings_.minDistance / toReference(); }

Swipe SwipeRecognizer::MakeRecord(const PointerEvent& at) const {
  Swipe s;
  s.startPosition = start_;
  s.endPosition = at.position;
  s.direction = at.position - start_;
  s.startPixel = startPixel_;
  s.endPixel = at.pixel;
  s.duration = static_cast<float>(at.time - startTime_);
  // A press and release in one frame have the same time; the floor keeps the division away from
  // zero.
  s.speed = glm::length(s.direction) / std::max(s.duration, kMinDuration);
  s.toReference = toReference();
  s.pointerId = pointerId_;
  s.mouse = mouse_;
  return s;
}

bool SwipeRecognizer::OnPointerDown(const PointerEvent& e) {
  // Refusing a second pointer lets the press go on to listeners further down.
  if (tracking_) return false;
  tracking_ = true;
  valid_ = true;
  reason_ = SwipeRejection::None;
  haveDirection_ = false;
  pointerId_ = e.pointerId;
  mouse_ = e.mouse;
  start_ = e.position;
  startPixel_ = e.pixel;
  lastSample_ = e.position;
  startTime_ = e.time;
  onSwipeStart.Raise(MakeRecord(e));
  return true;
}

// The path is sampled in stretches of a quarter of the minimum distance (so
// that jitter of a pixel or two does not count as turning). The first stretch
// fixes the swipe's direction; any later stretch that turns further than
// maxDirectionChange away from it spoils the swipe.
void SwipeRecognizer::CheckPath(Vec2 point, double time) {
  if (time - startTime_ > settings_.maxDuration) {
    valid_ = false;
    reason_ = SwipeRejection::TooSlow;
    return;
  }
  const float sampleLength = std::max(2.0f, minDistancePixels() * 0.25f);
  Vec2 stretch = point - lastSample_;
  float length = glm::length(stretch);
  if (length < sampleLength) return;
  if (!haveDirection_) {
    firstDirection_ = glm::normalize(point - start_);
    haveDirection_ = true;
  } else {
    float cosTurn = glm::dot(stretch / length, firstDirection_);
    // Rounding can push the cosine just past 1, where acos has no result.
    float turn = glm::degrees(std::acos(std::clamp(cosTurn, -1.0f, 1.0f)));
    if (turn > settings_.maxDirectionChange) {
      valid_ = false;
      reason_ = SwipeRejection::Turned;
    }
  }
  lastSample_ = point;
}

void SwipeRecognizer::OnPointerDrag(const PointerEvent& e) {
  if (!tracking_ || e.pointerId != pointerId_) return;
  // A spoiled swipe is still tracked, so that its end can be reported with the reason.
  if (!valid_) return;
  CheckPath(e.position, e.time);
  if (valid_) onSwiping.Raise(MakeRecord(e));
}

void SwipeRecognizer::Finish(const PointerEvent& e, bool released) {
  if (!tracking_ || e.pointerId != pointerId_) return;
  // Counts the last stretch, between the final drag and the release.
  if (valid_) CheckPath(e.position, e.time);
  Swipe record = MakeRecord(e);
  if (!released) {
    record.rejection = SwipeRejection::Cancelled;
  } else if (!valid_) {
    record.rejection = reason_;
  } else if (record.duration > settings_.maxDuration) {
    // Distance is measured straight from start to end, not along the path.
    record.rejection = SwipeRejection::TooSlow;
  } else if (glm::length(record.direction) < minDistancePixels()) {
    record.rejection = SwipeRejection::TooShort;
  }
  const bool isSwipe = record.rejection == SwipeRejection::None;
  // Tracking ends before the events are raised, so handlers find the recognizer ready for a new
  // press.
  tracking_ = false;
  valid_ = false;
  onSwipeEnd.Raise(record);
  if (isSwipe) onSwipe.Raise(record);
}

void SwipeRecognizer::OnPointerUp(const PointerEvent& e) { Finish(e, true); }

void SwipeRecognizer::OnPointerCancel(const PointerEvent& e) { Finish(e, false); }

}  // namespace zw
