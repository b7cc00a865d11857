/*
 * Places the swipe hint by item kind and restarts the pointer's group on request.
 */
#include "ui/help/help_gesture_multiple.h"

void HelpGestureMultiple::SetIndex(int index) {
  // Negative indexes are refused before the cast to size_t, which would turn -1 into a huge index.
  if (index < 0 || index >= static_cast<int>(gesturePositions.size())) return;
  transform().SetLocalPosition(gesturePositions[static_cast<size_t>(index)]);
}

bool HelpGestureMultiple::ShowSwipeDemo() {
  zw::GameObject* pointer = helpPointer.Get();
  if (!pointer) return false;
  // Shown again from its start when it is already up.
  if (pointer->activeSelf()) pointer->SetActive(false);
  pointer->SetActive(true);
  return true;
}

ZW_REGISTER_COMPONENT(HelpGestureMultiple);
