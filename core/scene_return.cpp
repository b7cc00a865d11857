/*
 * Brings the player back after a failed scene load and explains it. ReturnAfterFailedLoad reloads
 * the current scene and parks the text in g_pendingText, which ShowPendingMessage later takes out
 * and shows.
 */
#include "core/scene_return.h"

#include <optional>
#include <utility>

#include "engine/log.h"
#include "engine/ui/message_box.h"
#include "engine/world.h"

namespace scene_return {

namespace {
// Kept outside any scene object, so it outlasts the reload; empty means no message is waiting.
std::optional<std::string> g_pendingText;
}

std::string MessageText(const std::string& failedScene, const std::string& error) {
  return "\"" + failedScene + "\" could not be loaded, so you are back where you were.\n\n" +
         zw::log::Excerpt(error, 160);
}

void ReturnAfterFailedLoad(zw::World& world, const std::string& failedScene, const std::string& error) {
  const std::string text = MessageText(failedScene, error);
  const std::string current = world.currentSceneName();
  zw::log::Warning("returning to '" + current + "': '" + failedScene + "' could not be loaded");
  // An empty name skips the reload and counts as a failed return.
  if (current.empty() || !world.LoadScene(current).ok) {
    // Nowhere to go back to: the message shows over what is there.
    zw::MessageBox::Show(kTitle, text);
    return;
  }
  g_pendingText = text;
}

void ShowPendingMessage() {
  if (!g_pendingText) return;
  const std::string text = std::move(*g_pendingText);
  // Emptied so that later scene starts do not repeat the message.
  g_pendingText.reset();
  zw::MessageBox::Show(kTitle, text);
}

}  // namespace scene_return
