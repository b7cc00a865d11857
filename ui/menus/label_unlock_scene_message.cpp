/*
 * Shows star progress while PlayerScore rates the scene as locked, and an empty text otherwise.
 */
#include "ui/menus/label_unlock_scene_message.h"

// current 10 and total 15 end the message with "10/15" and a yellow star.
std::string LabelUnlockSceneMessage::MessageText(int current, int total) {
  return "\n\n\n\n\n\n\n\nYou need more\nstars to unlock\n" + std::to_string(current) + "/" + std::to_string(total) +
         " [c][FFFF00]:*[-][/c]";
}

void LabelUnlockSceneMessage::SetLabel() {
  PlayerScore* ps = playerScore_.Get();
  if (!ps) return;
  // Only a locked scene waits for stars.
  if (ps->GetStarRatingForScene(scene) != -1) {
    // Clears a message left from when the scene was locked.
    ShowText("");
    return;
  }
  ShowText(MessageText(ps->GetStarsCurrentToUnlockScene(scene), PlayerScore::GetStarsTotalToUnlockScene(scene)));
}

ZW_REGISTER_COMPONENT(LabelUnlockSceneMessage);
