#pragma once
// Shows a new player the swipe: a hand presses on the resting item, slides
// to the volume where that item belongs (its opening, as drawn) and lifts,
// over and over, until Stop() (the player's throw). Between two items, or
// while no volume takes the resting item, the hand hides.
//
// The hand is the object's Label, kept over a point of the 3D world by the
// object's UIFollowTarget; the teacher moves that point from the item to the
// volume, so the hand draws the straight line a swipe should take.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {
class GameObject;
}

class Toss;

class SwipeTeacher : public zw::Component {
 public:
  float pressSeconds = 0.35f;  // the hand rests on the item
  float slideSeconds = 0.6f;   // it slides to the volume
  float liftSeconds = 0.35f;   // it lifts there
  float pauseSeconds = 0.5f;   // hidden before the next stroke

  // Starts (or restarts) the demonstration on a level's toss controller.
  void Teach(Toss& toss);
  void Stop();
  bool teaching() const { return teaching_; }
  // Where the stroke is: 0 on the item, 1 at the volume (tests).
  float along() const { return along_; }
  bool handShown() const { return shown_; }

  void Awake() override;
  void Update() override;
  void OnDisable() override;

  static void Reflect(zw::FieldBuilder<SwipeTeacher>& f) {
    f.Field("pressSeconds", &SwipeTeacher::pressSeconds)
        .Field("slideSeconds", &SwipeTeacher::slideSeconds)
        .Field("liftSeconds", &SwipeTeacher::liftSeconds)
        .Field("pauseSeconds", &SwipeTeacher::pauseSeconds);
  }

 private:
  // The right volume's position for the resting item, if it has one.
  bool Stroke(zw::Vec3& from, zw::Vec3& to) const;
  void ShowHand(bool show, float alpha);

  zw::Handle<Toss> toss_;
  zw::Handle<zw::GameObject> marker_;  // the world point the hand follows
  bool teaching_ = false;
  bool shown_ = false;
  float time_ = 0;
  float along_ = 0;
};
