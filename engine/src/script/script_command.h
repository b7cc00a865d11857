#pragma once
// Internal parts of the script runner: one parsed command with its run state,
// the parser, the shared extension registry and the render-side helpers.
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/script/script.h"
#include "engine/math.h"

namespace zw {

// The latest frame an `at` may name (as many frames as `frames` may let run:
// about 70 s of a headless run, 4.6 hours of play at 60 frames a second),
// and the farthest a recorded point may lie.
inline constexpr int64_t kMaxAtFrame = 1000000;
inline constexpr float kMaxRecordedPixel = 100000.0f;
// Wheel notches one script line may turn.
inline constexpr float kMaxWheelNotches = 100.0f;

struct ScriptRunner::Command {
  enum class Kind {
    Frames, Wait, Swipe, SwipeFrom, TapPoint, TapObject, Key, Hold, Screenshot, Dump, Game,
    At, Input, Seed, Screen, FrameTime, Device
  };
  Kind kind = Kind::Frames;
  int line = 0;
  std::string name;               // the command word
  std::vector<std::string> args;  // the words after it
  // Parsed arguments.
  int frames = 0;
  float seconds = 0;
  Vec2 from{0, 0};   // swipe start (pixels, top left, y down)
  Vec2 to{0, 0};     // swipe end; for swipe-from the offset until resolved
  std::string object;
  Key key = Key::Unknown;
  bool isButton = false;  // key and hold: a controller button, not a key
  ControllerButton button = ControllerButton::A;
  std::string file;
  InputEvent event;                // input: the event to inject
  int64_t target = 0;              // at: the frame; seed: the seed; screen: the width
  int64_t target2 = 0;             // screen: the height
  std::shared_ptr<Command> then;   // at: the command run in that frame (may be empty)
  // Run state.
  int step = 0;
  float elapsed = 0;
};

namespace script {

// Splits a line into words: blanks separate, double quotes group, '#' outside
// quotes starts a comment. Returns an error message, or "".
std::string Tokenize(std::string_view line, std::vector<std::string>& words);
// Parses one non-empty line's words into a command. Returns an error message, or "".
std::string ParseCommand(const std::vector<std::string>& words, ScriptRunner::Command& out);

// The shared extension registry.
struct Extensions {
  std::map<std::string, ScriptCommandDef> commands;
  std::vector<std::pair<int, std::function<void(nlohmann::json&)>>> dumpProviders;
  std::vector<std::pair<int, ScriptRunner::ScreenPointResolver>> resolvers;  // tried last to first
  int nextId = 1;
};
Extensions& Registry();
bool IsBuiltIn(std::string_view name);

// Render side: the main camera's view of a world point (pixels, top left,
// y down), or none without a main camera or behind it.
std::optional<Vec2> MainCameraScreenPoint(Vec3 world);
// Saves a screenshot; returns an error message, or "".
std::string SaveScreenshot(const std::string& file);
// Asks a renderer that draws on demand to draw the frame about to run.
void RequestFrame();

}  // namespace script
}  // namespace zw
