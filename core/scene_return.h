#pragma once
// When a scene the player asked for cannot be loaded: the player goes back
// to the scene they came from, loaded afresh so its menus are as they were
// before the button was pressed, and a message there says what went wrong.
// Any button that loads a scene through PlayerScene gets this; others call
// ReturnAfterFailedLoad themselves.
#include <string>

namespace zw {
class World;
}

namespace scene_return {

// Reloads the current scene of `world` and keeps the message for it;
// `failedScene` and `error` are those of the failed load.
void ReturnAfterFailedLoad(zw::World& world, const std::string& failedScene, const std::string& error);
// Shows the message kept by ReturnAfterFailedLoad, once the scene is back
// (the scene manager calls it when it starts).
void ShowPendingMessage();

// The message's title and text.
inline const std::string kTitle = "Cannot open this scene";
std::string MessageText(const std::string& failedScene, const std::string& error);

}  // namespace scene_return
