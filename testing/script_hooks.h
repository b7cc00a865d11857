#pragma once
// The game's part of scripted play, added to every script runner while an
// engine with modules runs (an engine module registers them):
//
//   level N              choose level N of the scene (the same level again
//                        restarts its game) and start playing
//   expect-state NAME    fail the run unless the game state is NAME
//                        (Playing, GameOver, Paused, ...)
//   print-result         print the level, score, high score and stars
//   toss-to right|wrong [PIXELS [SECONDS]]
//                        a real swipe (press, drag over the frames, release)
//                        from the active hit target, PIXELS long (300), aimed
//                        at the first scoring volume of the active level that
//                        the resting item belongs in (right) or not (wrong);
//                        fails when no item rests on the hit target
//
// and the dump entries "scene", "level", "state", "score", "highScore",
// "stars", "tossItems", "tossItemsLeft", "restingItem" (the tag of the item on
// the active hit target, or null) and "labels" (the path of every active
// Label to its text).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/math.h"

namespace zw {
class GameObject;
}

namespace gameplay_script {

// Adds the commands and dump providers (again after ScriptRunner::ClearExtensions).
void Register();
void Unregister();

// Chooses level n of the scene (the same level again restarts its game), shows
// the play panel and starts playing, as the level menu does; an error text or "".
std::string StartLevel(int n);

// What the dump providers write, for tests.
void Dump(nlohmann::json& out);
// The line print-result prints.
std::string ResultLine();

// The swipe angle, in degrees from straight up (positive to the right), that
// sends a throw from a hit target towards a world point: a throw's path over
// the ground keeps the direction of its sideways and forward parts, whatever
// its force. Nullopt when the point is not ahead of the hit target.
std::optional<float> AimDegrees(const zw::GameObject& hitTarget, zw::Vec3 point, float sidewaysFactor);

}  // namespace gameplay_script
