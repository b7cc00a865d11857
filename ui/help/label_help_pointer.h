#pragma once
// A pointer that shows where to swipe: each time its group is shown it
// starts at its resting place, waits half a second, glides to where the
// level's swipe hint (the active object tagged "HelpGesture") is on the
// screen, covering 7.5 x the frame time of the remaining way each frame,
// snaps onto it within 0.1 design units, and about a frame later hides the
// whole group. Without a swipe hint the group hides at once.
//
// The pointer is a Label widget in a group that covers the canvas; its
// positions are widget offsets in design units. The group starts hidden in
// its scene file ("active": false) and is shown when help or the swipe
// demonstration is asked.
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/ui/label.h"

class LabelHelpPointer : public zw::Component {
 public:
  static constexpr float kSnapDistance = 0.1f;

  zw::Handle<zw::GameObject> goHelpGesture;
  zw::Vec2 startPosition{0, 0};
  zw::Vec2 endPosition{0, 0};
  zw::Vec2 nextPosition{0, 0};
  bool started = false;
  bool nextAnimation = false;
  float delayUntilSwipeAnimation = 0;
  float delayUntilStopAnimation = 0;
  float animationSpeed = 0;

  void StartAnimation();
  void StopAnimation();
  zw::Vec2 position() const;

  void Awake() override;
  void OnEnable() override { StartAnimation(); }
  void OnDisable() override { started = false; }
  void Update() override;

 private:
  // Where an object is on the screen, as an offset of this pointer.
  bool OffsetOf(const zw::GameObject& target, zw::Vec2& out) const;
  zw::Handle<zw::Label> uiLabel_;
};
