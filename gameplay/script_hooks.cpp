/*
 * Lets scripts drive the game and read its results through the player managers. A command checks
 * its argument, acts, and returns an empty string on success or a message on failure. The managers
 * are looked up on each call and may be absent, so the handlers test the pointers before using
 * them. Register hands the commands and the dump callback to the script runner, and Unregister
 * takes them back. The module at the end ties that pair to its own construction and destruction.
 */
#include "gameplay/script_hooks.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/player_scene.h"
#include "core/player_state.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input/script.h"
#include "engine/module.h"
#include "engine/ui/label.h"
#include "engine/world.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"

namespace gameplay_script {

namespace {

// Id of the dump provider now registered, or negative for none. Register uses it to replace the
// provider, Unregister to remove it.
int g_dumpProvider = -1;

std::string StateName(PlayerState::PlayerStates state) {
  // A value without an entry in the name table falls through to its number as text, so a dump or a
  // failed expectation still shows something.
  for (const auto& [name, value] : PlayerStatesNames())
    if (value == state) return name;
  return std::to_string(static_cast<int>(state));
}

bool ParseLevel(const std::string& text, int& out) {
  // Three digits at most keeps std::stoi far from overflow. "007" gives 7 and "1000" is refused;
  // "0" parses but fails the final check, so out is meaningful only when this returns true.
  if (text.empty() || text.size() > 3) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  out = std::stoi(text);
  return out >= 1;
}

std::string RunLevel(const std::vector<std::string>& args) {
  int n = 0;
  if (!ParseLevel(args[0], n)) return "N '" + args[0] + "' is not a level number (1 or more)";
  PlayerLevel* pl = PlayerLevel::Instance();
  if (!pl) return "this scene has no level model";
  PlayerState* state = PlayerState::Instance();
  // Choosing the level already current goes through ResetGame instead of SetLevel, so the game
  // restarts without a level change.
  if (pl->GetLevel() == n) {
    if (state) state->ResetGame();
  } else {
    pl->SetMaxLevel();
    pl->SetLevel(n);
    // The level is read back because SetLevel may not have taken the number. The mismatch returns
    // before the state is touched, so a failed command does not start play.
    if (pl->GetLevel() != n)
      return "level " + std::to_string(n) + " is not in this scene (1.." + std::to_string(pl->GetMaxLevel()) + ")";
  }
  if (state) state->SetState(PlayerState::PlayerStates::Playing);
  return "";
}

std::string ValidateState(const std::vector<std::string>& args) {
  for (const auto& [name, value] : PlayerStatesNames())
    if (name == args[0]) return "";
  return "unknown state '" + args[0] + "' (Playing, GameOver, Paused, LevelSelect, Loading, Start, Undefined)";
}

std::string RunExpectState(const std::vector<std::string>& args) {
  PlayerState* state = PlayerState::Instance();
  // A missing PlayerState becomes text too, so the failure message can say why the expectation did
  // not hold.
  const std::string now = state ? StateName(state->State()) : "none (no PlayerState)";
  if (now == args[0]) return "";
  return "expected state " + args[0] + ", the game is in " + now;
}

std::string RunPrintResult(const std::vector<std::string>&) {
  std::printf("%s\n", ResultLine().c_str());
  // Redirected output is usually block buffered; flushing puts the line in the log at this point
  // of the script.
  std::fflush(stdout);
  return "";
}

// Adds the game's commands to every script runner while the engine lives.
class ScriptHooksModule : public zw::EngineModule {
 public:
  ScriptHooksModule() { Register(); }
  ~ScriptHooksModule() override { Unregister(); }
  const char* name() const override { return "gameplay-script"; }
};

}  // namespace

void Dump(nlohmann::json& out) {
  PlayerScene* scene = PlayerScene::Instance();
  PlayerLevel* level = PlayerLevel::Instance();
  PlayerState* state = PlayerState::Instance();
  PlayerScore* score = PlayerScore::Instance();
  // A missing manager writes null instead of leaving its key out, so readers find the same keys in
  // any scene.
  out["scene"] = scene ? nlohmann::json(scene->GetScene()) : nlohmann::json();
  out["level"] = level ? nlohmann::json(level->GetLevel()) : nlohmann::json();
  out["state"] = state ? nlohmann::json(StateName(state->State())) : nlohmann::json();
  if (score) {
    out["score"] = score->GetScore();
    out["highScore"] = score->GetHighScore();
    out["stars"] = score->GetLastStarRating();
    out["tossItems"] = score->GetTossItems();
    out["tossItemsLeft"] = score->GetTossItemsLeft();
  } else {
    out["score"] = out["highScore"] = out["stars"] = out["tossItems"] = out["tossItemsLeft"] = nullptr;
  }
  // Starts as an empty object, so without a world "labels" is {} and not null. Labels sharing a
  // path also share a key, and the last one visited wins.
  nlohmann::json labels = nlohmann::json::object();
  if (zw::World* world = zw::World::Current()) {
    for (zw::Label* label : world->FindComponents<zw::Label>())
      if (label->isActiveAndEnabled()) labels[label->gameObject().Path()] = label->text();
  }
  out["labels"] = std::move(labels);
}

std::string ResultLine() {
  PlayerLevel* level = PlayerLevel::Instance();
  PlayerScore* score = PlayerScore::Instance();
  PlayerScene* scene = PlayerScene::Instance();
  if (!score) return "Result: no score keeper in this scene";
  const int stars = score->GetLastStarRating();
  char buf[200];
  // Winning means at least one star. A missing scene or level manager prints as 0, while a missing
  // score ends the call earlier.
  std::snprintf(buf, sizeof buf, "Result: scene %d, level %d: score %d, high score %d, %d of 3 stars, %s",
                scene ? scene->GetScene() : 0, level ? level->GetLevel() : 0, score->GetScore(), score->GetHighScore(),
                stars, stars > 0 ? "won" : "lost");
  return buf;
}

void Register() {
  zw::ScriptCommandDef level;
  level.usage = "level N";
  // The handlers read args[0] without checking the size, so they rely on this count of exactly
  // one.
  level.minArgs = level.maxArgs = 1;
  // Checks the form of the number alone. Whether the level exists depends on the scene, so
  // RunLevel finds that out when it runs.
  level.validate = [](const std::vector<std::string>& args) -> std::string {
    int n = 0;
    return ParseLevel(args[0], n) ? "" : "N '" + args[0] + "' is not a level number (1 or more)";
  };
  level.run = RunLevel;
  zw::ScriptRunner::AddCommand("level", level);

  zw::ScriptCommandDef expect;
  expect.usage = "expect-state NAME";
  expect.minArgs = expect.maxArgs = 1;
  expect.validate = ValidateState;
  expect.run = RunExpectState;
  zw::ScriptRunner::AddCommand("expect-state", expect);

  zw::ScriptCommandDef print;
  print.usage = "print-result";
  print.run = RunPrintResult;
  zw::ScriptRunner::AddCommand("print-result", print);

  // Dropping the earlier provider first lets Register run again without leaving two providers that
  // write the same entries.
  if (g_dumpProvider >= 0) zw::ScriptRunner::RemoveDumpProvider(g_dumpProvider);
  g_dumpProvider = zw::ScriptRunner::AddDumpProvider(Dump);
}

void Unregister() {
  zw::ScriptRunner::RemoveCommand("level");
  zw::ScriptRunner::RemoveCommand("expect-state");
  zw::ScriptRunner::RemoveCommand("print-result");
  if (g_dumpProvider >= 0) zw::ScriptRunner::RemoveDumpProvider(g_dumpProvider);
  g_dumpProvider = -1;
}

}  // namespace gameplay_script

ZW_REGISTER_MODULE(gameplay_script, "gameplay-script", 90,
                   [](zw::Engine&, const zw::EngineConfig&) -> std::unique_ptr<zw::EngineModule> {
                     return std::make_unique<gameplay_script::ScriptHooksModule>();
                   });
