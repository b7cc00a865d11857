#include "ui/help/help_gesture_multiple.h"

#include "engine/game_object.h"

void HelpGestureMultiple::SetIndex(int index) {
  if (index < 0 || index >= static_cast<int>(gesturePositions.size())) return;
  transform().SetLocalPosition(gesturePositions[static_cast<size_t>(index)]);
}

ZW_REGISTER_COMPONENT(HelpGestureMultiple);
