#pragma once
// Tells the player, once a run, that progress cannot be saved (the store
// cannot write its file); the store keeps trying, and says in the log when
// saving works again.
#include <string>

namespace save_notice {

inline const std::string kTitle = "Progress cannot be saved";
inline const std::string kText =
    "The game cannot write to its data folder, so new scores and unlocked levels are not being kept. "
    "It keeps trying while you play.";

// Shows the notice the first time it is called while the store cannot save.
void ShowIfNeeded();

}  // namespace save_notice
