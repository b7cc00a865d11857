/*
 * Moves a label from its resting place to the swipe hint, then hides the group. StartAnimation
 * fixes the end point and refills the delays; Update then runs wait, glide and wait, with
 * nextAnimation true during the waits and false during the glide. The end point is computed once,
 * so a hint that moves later is not followed.
 */
#include "ui/help/label_help_pointer.h"

#include "engine/render/camera.h"
#include "engine/time.h"
#include "engine/ui/ui_root.h"
#include "engine/world.h"

void LabelHelpPointer::Awake() {
  zw::Label* label = gameObject().GetComponent<zw::Label>();
  uiLabel_ = label;
  goHelpGesture = gameObject().parent();
  // Kept from before the first glide, as every later start returns the label here.
  if (label) startPosition = label->offset;
}

zw::Vec2 LabelHelpPointer::position() const {
  const zw::Label* label = uiLabel_.Get();
  return label ? label->offset : zw::Vec2(0, 0);
}

bool LabelHelpPointer::OffsetOf(const zw::GameObject& target, zw::Vec2& out) const {
  const zw::Label* label = uiLabel_.Get();
  const zw::Camera* camera = zw::Camera::main();
  const zw::UIRoot* root = label ? zw::UIRoot::Of(label->gameObject()) : nullptr;
  if (!camera || !root) return false;
  const zw::Vec3 screen = camera->WorldToScreenPoint(target.transform().position());
  // A depth of zero or less is not in front of the camera, so the projected point would be
  // meaningless.
  if (!(screen.z > 0)) return false;
  // The offset moves the label's pivot (its centre) by the same amount.
  const zw::Vec2 design = root->ScreenToDesign({screen.x, screen.y});
  // With offset (10, 0), centre (100, 50) and target (160, 90), the result is (70, 40).
  out = label->offset + (design - label->DesignRect().center());
  return true;
}

void LabelHelpPointer::StartAnimation() {
  zw::Label* label = uiLabel_.Get();
  if (!label) return;
  label->offset = startPosition;
  nextPosition = startPosition;
  zw::GameObject* gesture = zw::World::Get().FindWithTag("HelpGesture");
  if (!gesture || !OffsetOf(*gesture, endPosition)) {
    StopAnimation();
    return;
  }
  started = true;
  nextAnimation = true;
  animationSpeed = 7.5f;
  delayUntilSwipeAnimation = 0.5f;
  delayUntilStopAnimation = 0.01f;
}

void LabelHelpPointer::StopAnimation() {
  started = false;
  if (zw::GameObject* group = goHelpGesture.Get()) group->SetActive(false);
}

void LabelHelpPointer::Update() {
  zw::Label* label = uiLabel_.Get();
  if (!started || !label) return;
  const float dt = zw::Time::Get().deltaTime();
  if (nextAnimation) {
    // The first delay stays at or below zero once spent, so the wait after the glide falls through
    // to the second one.
    if (delayUntilSwipeAnimation > 0) {
      delayUntilSwipeAnimation -= dt;
      if (delayUntilSwipeAnimation <= 0) {
        nextPosition = endPosition;
        nextAnimation = false;
      }
    } else if (delayUntilStopAnimation > 0) {
      delayUntilStopAnimation -= dt;
      if (delayUntilStopAnimation <= 0) StopAnimation();
    }
    return;
  }
  if (label->offset != nextPosition) {
    // At 0.02 s a frame this covers 0.15 of the way: 100 units left become 85. The steps keep
    // shrinking, so the snap below is what ends the glide.
    label->offset = glm::mix(label->offset, nextPosition, dt * animationSpeed);
    if (glm::distance(label->offset, nextPosition) < kSnapDistance) {
      label->offset = nextPosition;
      nextAnimation = true;
    }
  }
}

ZW_REGISTER_COMPONENT(LabelHelpPointer);
