#pragma once
// Scripted play: a plain-text script, one command a line, run frame by frame
// through input injection, so a run plays exactly as a player's would.
//
//   # comment (also after a command); blank lines are ignored
//   frames 30                       let 30 frames run
//   wait 1.5                        let 1.5 s of unscaled frame time pass
//   swipe 640 600 640 200 0.25      press, move evenly each frame, lift
//   swipe-from Level_1/HitTarget 0 -300 0.25
//   tap 100 650                     press and lift on the next frame
//   tap PlayButton                  the same on a named object's centre
//   key escape                      press and release a key (or pad-a, a controller's button)
//   hold space 0.8                  hold a key (or button) down for 0.8 s
//   at 120 down -1 640 300          in frame 120, the mouse goes down (recordings)
//   screenshot out/shot.png
//   dump out/state.json
//
// Screen points are pixels of the screen, origin top left, y down (as in a
// screenshot); an upward swipe has a negative DY. Arguments with spaces are
// written in double quotes. Objects are named by name or by a path of names
// joined by "/" (from a root, or else the last names of any object's path);
// the first active match is used. The game adds commands (AddCommand), dump
// content (AddDumpProvider) and object screen points (SetObjectScreenPointResolver);
// register them before Load, which checks every line.
//
// The whole script is checked at Load; running stops at the first failing
// command (an object not found, a point off the screen, a file not written)
// with failed() set and error() "line N: message". Apps exit with status 2
// when Load fails or failed() is set (exitCode()).
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace zw {

class Engine;
class GameObject;
class ScriptRecorder;

struct ScriptLoadResult {
  bool ok = false;
  std::string error;  // "line N: message", or a message about the file
  explicit operator bool() const { return ok; }
};

// A command the game adds (for example "level N").
struct ScriptCommandDef {
  std::string usage;  // shown in errors, e.g. "level N"
  int minArgs = 0;
  int maxArgs = 0;  // -1: no upper limit
  // Checked at Load; returns an error message, or "" when the arguments are good.
  std::function<std::string(const std::vector<std::string>& args)> validate;
  // Runs in the frame the command is reached; returns an error message, or "".
  // The next command starts in the same frame.
  std::function<std::string(const std::vector<std::string>& args)> run;
  // When set, the command holds the script after run until done returns
  // true (checked once a frame); done fails the run by setting its error.
  // For waits on something outside the frame loop (a server's answer).
  std::function<bool(std::string& error)> done;
  // The command changes the game other than through input (as "level N"
  // does), so a recording of the run keeps it. Commands that only look
  // (dumps, checks) or that play input (which is recorded as input) leave it false.
  bool recorded = false;
};

class ScriptRunner {
 public:
  ScriptRunner();
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Reads and checks a script file; nothing runs yet.
  ScriptLoadResult Load(const std::string& path);
  // The same for script text (tests).
  ScriptLoadResult LoadText(std::string_view text);

  // Advances the script by one frame: call it once before each
  // Engine::RunFrame (the input it injects is applied in that frame's
  // BeginFrame). While the script runs, real player input is switched off.
  void Step(Engine& engine);

  bool loaded() const { return loaded_; }
  // The last command is done, or the run failed.
  bool finished() const { return finished_; }
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  // 0 while the run is good, 2 once Load or a command failed.
  int exitCode() const { return failed_ ? 2 : 0; }
  // A recording of this run gets the game commands that change the game
  // (ScriptCommandDef::recorded) with the frame they ran in; nullptr: none.
  void SetRecorder(ScriptRecorder* recorder) { recorder_ = recorder; }

  // The seed a script file asks for with a "seed N" line before its other
  // commands (recordings start with one), or none. Read before the engine
  // starts, so the whole run uses it.
  static std::optional<uint64_t> ReadSeed(const std::string& path);

  // Line of the command now running (0 when none).
  int currentLine() const;
  int commandCount() const;

  // ---- extension points, shared by every runner (register before Load)
  // Adds or replaces a game command; a built-in name cannot be replaced.
  static bool AddCommand(const std::string& name, ScriptCommandDef def);
  static void RemoveCommand(const std::string& name);
  // Adds content to every dump; providers run in the order added. Returns an
  // id for RemoveDumpProvider.
  // The JSON a dump command writes, as text: frame, time, scene and what
  // every provider adds.
  static std::string DumpText(Engine& engine);
  static int AddDumpProvider(std::function<void(nlohmann::json&)> provider);
  static void RemoveDumpProvider(int id);
  // Adds a way to find where an object is on the screen (pixels, origin top
  // left, y down), in front of those added before: an interface object gives
  // the centre of its rect. The last one tried is the main camera's
  // projection of the object's position. Returns an id for removal.
  using ScreenPointResolver = std::function<std::optional<Vec2>(GameObject&)>;
  static int SetObjectScreenPointResolver(ScreenPointResolver resolver);
  static void RemoveObjectScreenPointResolver(int id);
  // Drops every added command, provider and resolver (tests).
  static void ClearExtensions();

  // The object a script names (see above), or nullptr.
  static GameObject* FindObject(const std::string& nameOrPath);
  // Where a script taps or swipes from for an object, or none.
  static std::optional<Vec2> ObjectScreenPoint(GameObject& object);

  struct Command;  // engine/src/script/script_command.h

 private:
  // True when the step after this one may take a screenshot (of the frame about to run).
  bool PictureNeededNext() const;
  // Stops the run; run-time failures are also logged (Load's are returned).
  void Fail(int line, const std::string& message, bool logIt = true);
  void SetPlayerInput(Engine* engine, bool enabled);

  std::vector<Command> commands_;
  size_t pc_ = 0;
  bool loaded_ = false;
  bool finished_ = false;
  bool failed_ = false;
  std::string error_;
  Engine* engine_ = nullptr;  // the engine last stepped
  ScriptRecorder* recorder_ = nullptr;
};

}  // namespace zw
