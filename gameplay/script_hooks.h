#pragma once
// The game's part of scripted play, added to every script runner while an
// engine with modules runs (an engine module registers them):
//
//   level N              choose level N of the scene (the same level again
//                        restarts its game) and start playing
//   expect-state NAME    fail the run unless the game state is NAME
//                        (Playing, GameOver, Paused, ...)
//   print-result         print the level, score, high score and stars
//
// and the dump entries "scene", "level", "state", "score", "highScore",
// "stars", "tossItems", "tossItemsLeft" and "labels" (the path of every active
// Label to its text).
#include <nlohmann/json.hpp>
#include <string>

namespace gameplay_script {

// Adds the commands and dump providers (again after ScriptRunner::ClearExtensions).
void Register();
void Unregister();

// What the dump providers write, for tests.
void Dump(nlohmann::json& out);
// The line print-result prints.
std::string ResultLine();

}  // namespace gameplay_script
