/*
 * Passes a request for the swipe demonstration to the teaching hand if it can run, else to the
 * help pointer.
 */
#include "ui/help/help_gesture_multiple.h"

#include "gameplay/toss.h"
#include "ui/help/swipe_teacher.h"

void HelpGestureMultiple::SetIndex(int index) {
  if (index < 0 || index >= static_cast<int>(gesturePositions.size())) return;
  transform().SetLocalPosition(gesturePositions[static_cast<size_t>(index)]);
}

bool HelpGestureMultiple::ShowSwipeDemo() {
  if (zw::GameObject* hand = swipeTeacher.Get()) {
    auto* teacher = hand->GetComponent<SwipeTeacher>();
    // The toss controller is looked for on the direct parent only; without it, or without a
    // teacher on the hand, the pointer takes over.
    zw::GameObject* owner = gameObject().parent();
    Toss* toss = owner ? owner->GetComponent<Toss>() : nullptr;
    if (teacher && toss) {
      teacher->Teach(*toss);
      return true;
    }
  }
  zw::GameObject* pointer = helpPointer.Get();
  if (!pointer) return false;
  // Shown again from its start when it is already up.
  if (pointer->activeSelf()) pointer->SetActive(false);
  pointer->SetActive(true);
  return true;
}

void HelpGestureMultiple::StopSwipeDemo() {
  // Only the hand is stopped; a help pointer already shown stays up.
  if (zw::GameObject* hand = swipeTeacher.Get())
    if (auto* teacher = hand->GetComponent<SwipeTeacher>()) teacher->Stop();
}

ZW_REGISTER_COMPONENT(HelpGestureMultiple);
