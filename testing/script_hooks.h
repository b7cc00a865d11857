#pragma once
// The game's part of scripted play, added to every script runner while an
// engine with modules runs (an engine module registers them):
//
//   level N              choose level N of the scene (the same level again
//                        restarts its game) and start playing
//   expect-state NAME    fail the run unless the game state is NAME
//                        (Playing, GameOver, Paused, ...)
//   print-result         print the level, score, high score, stars and the
//                        scores that earn each star
//   toss-to right|wrong [PIXELS [SECONDS]]
//                        a real swipe (press, drag over the frames, release)
//                        from the active hit target, PIXELS long (300), aimed
//                        at the first scoring volume of the active level that
//                        the resting item belongs in (right) or not (wrong);
//                        fails when no item rests on the hit target
//
// and the dump entries "scene", "level", "state", "score", "highScore",
// "stars", "tossItems", "tossItemsLeft", "restingItem" (the tag of the item on
// the active hit target, or null), "hitTarget", "volumes" and "thrown" (where
// the hit target, the level's scoring volumes with their bookings, and the
// thrown items are in the world and on the screen) and "labels" (the path of
// every active Label to its text).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/math.h"

class Toss;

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
// The line print-result prints: scene, level, score, high score, stars, won
// or lost, and the scores of the three stars.
std::string ResultLine();
// The lowest score that earns a number of stars (1..3) against a max score
// above 0.
int StarScore(int maxScore, int stars);

// The swipe angle, in degrees from straight up (positive to the right), that
// sends a throw from a hit target towards a world point: a throw's path over
// the ground keeps the direction of its sideways and forward parts, whatever
// its force. Nullopt when the point is not ahead of the hit target.
std::optional<float> AimDegrees(const zw::GameObject& hitTarget, zw::Vec3 point, float sidewaysFactor);

// The swipe length, in pixels of the current screen, whose throw aimed along
// `degrees` comes down through a world point under the toss controller's
// force rule (a swipe's length, no wind). Nullopt when no force within its
// clamp gets there, or the level rolls its items or throws by speed.
std::optional<float> ReachPixels(const Toss& toss, const zw::GameObject& item, zw::Vec3 point, float degrees);

// The swipe that throws the resting item through a world point: its angle
// (as AimDegrees) and length (as ReachPixels, 0 where none reaches), upwind
// of the point by the drift of a wind-blown item.
struct Aim {
  float degrees = 0;
  float pixels = 0;
};
std::optional<Aim> AimFor(const Toss& toss, const zw::GameObject& item, zw::Vec3 point);

}  // namespace gameplay_script
