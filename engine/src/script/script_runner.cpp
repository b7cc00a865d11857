// Loading a script and running it one frame at a time.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/file_read.h"
#include "engine/input/input.h"
#include "engine/script/script_record.h"
#include "engine/log.h"
#include "script/script_command.h"

namespace zw {

namespace {

using Command = ScriptRunner::Command;
using Kind = Command::Kind;

// Float sums of frame times land a hair short of round durations.
constexpr float kTimeSlack = 1e-4f;

// %g keeps up to six significant digits and drops trailing zeros, as in "(12.5, 300)".
std::string PointText(Vec2 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%g, %g)", static_cast<double>(p.x), static_cast<double>(p.y));
  return buf;
}

std::string CheckOnScreen(const Platform& pf, Vec2 p, const char* what) {
  // The far edges count as inside: on a 1280x720 screen x = 1280 passes and 1280.5 fails.
  if (p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(pf.screenWidth()) && p.y <= static_cast<float>(pf.screenHeight()))
    return "";
  return std::string(what) + " " + PointText(p) + " is outside the " + std::to_string(pf.screenWidth()) + "x" +
         std::to_string(pf.screenHeight()) + " screen";
}

// Returns an empty string on success; on an error out keeps its old value.
std::string ResolveObject(const std::string& name, Vec2& out) {
  GameObject* o = ScriptRunner::FindObject(name);
  if (!o) return "no active object '" + name + "'";
  auto p = ScriptRunner::ObjectScreenPoint(*o);
  if (!p) return "object '" + name + "' has no screen position (no main camera, or it is behind the camera)";
  out = *p;
  return "";
}

// Dumps and screenshots go where the script says, creating missing folders.
void CreateParentFolders(const std::string& file) {
  // The error code is dropped here: a folder that could not be made shows up when the file itself
  // is opened or saved.
  std::error_code ec;
  std::filesystem::path path(file);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
}

std::string WriteDump(Engine& engine, const std::string& file) {
  nlohmann::json dump = nlohmann::json::object();
  dump["frame"] = engine.time().frameCount();
  dump["time"] = engine.time().time();
  dump["sceneFile"] = engine.world().currentSceneName();
  // The loop walks a copy of the list, so a provider may change the registry while it runs.
  for (auto& [id, provider] : std::vector(script::Registry().dumpProviders)) provider(dump);
  CreateParentFolders(file);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return "cannot write dump file '" + file + "'";
  out << dump.dump(2) << '\n';
  // Closing writes out what is still buffered, so the second test also catches a disk that fills
  // up at the end.
  out.close();
  if (!out) return "cannot write dump file '" + file + "'";
  return "";
}

// The unscaled length of the frame about to run (or running): exact in
// fixed-frame mode, where the very first frame lasts 0; otherwise the last
// frame's length as the best guess.
float FrameTime(const Time& time) {
  if (time.fixedFrameMode()) return time.frameCount() == 0 ? 0.0f : time.fixedFrameTime();
  return time.unscaledDeltaTime();
}

// Moves a pressed pointer along a swipe; true once it has been lifted.
bool AdvanceSwipe(Command& c, Input& input, float dt) {
  // The lifting frame itself still returns false, so the next command starts one frame after the
  // pointer went up.
  if (c.step < 0) return true;  // lifted last frame
  c.elapsed += dt;
  // A swipe of 0 seconds goes straight to its end in the frame after the press. Otherwise 0.5 s
  // with 0.1 s frames gives t = 0.2, 0.4 and so on, reaching the end in the fifth frame after the
  // press.
  float t = c.seconds > 0 ? c.elapsed / c.seconds : 1.0f;
  // Here the slack applies to the fraction, not to seconds; snapping to 1 makes the last move land
  // exactly on c.to.
  if (t >= 1.0f - kTimeSlack) t = 1.0f;
  input.InjectPointerMove(glm::mix(c.from, c.to, t), 0);
  if (t >= 1.0f) {
    input.InjectPointerUp(c.to, 0);
    c.step = -1;
  }
  return false;
}

// One frame of a command. Returns true when it is done and the next command
// may start in this same frame; sets err when it fails.
bool RunCommand(Engine& engine, Command& c, std::string& err, ScriptRecorder* recorder) {
  Input* input = engine.GetModule<Input>();
  const float dt = FrameTime(engine.time());
  const Platform& screen = engine.platform();
  // At is not listed, because its inner command comes through RunCommand again and is checked
  // there. False with an empty err means "call again next frame"; false with a text means failure.
  bool needsInput = c.kind == Kind::Swipe || c.kind == Kind::SwipeFrom || c.kind == Kind::TapPoint ||
                    c.kind == Kind::TapObject || c.kind == Kind::Key || c.kind == Kind::Hold || c.kind == Kind::Input;
  if (needsInput && !input) {
    err = c.name + ": the input module is not running";
    return false;
  }

  switch (c.kind) {
    case Kind::Frames:
      // c.step counts the frames already waited: with frames = 3 three calls return false, and the
      // fourth lets the next command start.
      if (c.step >= c.frames) return true;
      ++c.step;
      return false;

    case Kind::Wait:
      // The test comes before the addition, so the frame in which the wait starts counts with its
      // own length. A wait of 0.05 s with 0.02 s frames reaches 0.06 in its third call and is done
      // in the fourth.
      if (c.elapsed >= c.seconds - kTimeSlack) return true;
      c.elapsed += dt;
      return false;

    case Kind::Swipe:
    case Kind::SwipeFrom:
      // The object is looked up when the swipe starts, not at load, so it may be created by
      // earlier commands.
      if (c.step == 0) {
        if (c.kind == Kind::SwipeFrom) {
          Vec2 start;
          if (err = ResolveObject(c.object, start); !err.empty()) return false;
          c.to += start;  // the offset becomes the end point
          c.from = start;
        }
        // Both ends are checked before the press, so a swipe that fails here leaves no pointer
        // held down.
        if (err = CheckOnScreen(screen, c.from, "swipe start"); !err.empty()) return false;
        if (err = CheckOnScreen(screen, c.to, "swipe end"); !err.empty()) return false;
        input->InjectPointerDown(c.from, 0);
        c.step = 1;
        return false;
      }
      return AdvanceSwipe(c, *input, dt);

    case Kind::TapPoint:
    case Kind::TapObject:
      if (c.step == 0) {
        if (c.kind == Kind::TapObject) {
          // The point is stored in c.from, so the release lands where the press did even if the
          // object has moved by then.
          if (err = ResolveObject(c.object, c.from); !err.empty()) return false;
        }
        if (err = CheckOnScreen(screen, c.from, "tap point"); !err.empty()) return false;
        input->InjectPointerDown(c.from, 0);
      } else if (c.step == 1) {
        input->InjectPointerUp(c.from, 0);
      } else {
        return true;
      }
      ++c.step;
      return false;

    case Kind::Key:
    case Kind::Hold:
      // Down in the first frame; up in the next one (key), or once SECONDS of
      // unscaled frame time have passed since the down frame (hold).
      if (c.step == 0) {
        if (c.isButton) input->InjectButtonDown(c.button);
        else input->InjectKeyDown(c.key);
        c.step = 1;
        return false;
      }
      if (c.step == 1) {
        // This frame's length is counted before the decision. A hold of 0.1 s with 0.05 s frames
        // keeps the key down in the first frame after the press (0.05) and releases it in the
        // second (0.1).
        if (c.kind == Kind::Hold && c.elapsed + dt < c.seconds - kTimeSlack) {
          c.elapsed += dt;
          return false;
        }
        if (c.isButton) input->InjectButtonUp(c.button);
        else input->InjectKeyUp(c.key);
        // The release takes a frame of its own; step 2 reports done in the next one.
        c.step = 2;
        return false;
      }
      return true;

    case Kind::At: {
      const int64_t now = engine.time().frameCount();
      if (c.step == 0) {
        if (now < c.target) return false;
        // Equal frames are fine, so several "at 40" lines in a row can run in frame 40 as long as
        // each finishes at once.
        if (now > c.target) {
          err = "at: frame " + std::to_string(c.target) + " has already passed (this is frame " + std::to_string(now) + ")";
          return false;
        }
        // Remembers that the frame was reached; without it an inner command that lasts several
        // frames would be rejected as late in its second one.
        c.step = 1;
      }
      // The inner command keeps its own progress in *c.then. An "at" without one just waits for
      // its frame.
      return !c.then || RunCommand(engine, *c.then, err, recorder);
    }

    case Kind::Input:
      input->Inject(c.event);
      return true;

    case Kind::Seed:
      // The seed, screen, device and frame-time commands change nothing: they compare the run with
      // the script and stop it on a mismatch, since a replay under other conditions would drift
      // from the recording.
      if (engine.config().seed != static_cast<uint64_t>(c.target)) {
        err = "seed: this run uses seed " + std::to_string(engine.config().seed) + ", the script was made with seed " +
              std::to_string(static_cast<uint64_t>(c.target)) + " (put the seed line first, or run with --seed " +
              std::to_string(static_cast<uint64_t>(c.target)) + ")";
        return false;
      }
      return true;

    case Kind::Screen:
      if (screen.screenWidth() != c.target || screen.screenHeight() != c.target2) {
        err = "screen: the script was made on a " + std::to_string(c.target) + "x" + std::to_string(c.target2) +
              " screen, this one is " + std::to_string(screen.screenWidth()) + "x" +
              std::to_string(screen.screenHeight()) + " (run with --size " + std::to_string(c.target) + "x" +
              std::to_string(c.target2) + ")";
        return false;
      }
      return true;

    case Kind::Device: {
      // Either the setting or the platform makes this a TV run; a target of 1 stands for TV and
      // other values for desktop.
      const bool tv = engine.config().androidTV || screen.IsAndroidTV();
      if (tv != (c.target == 1)) {
        err = c.target == 1 ? "device: the script was made on a TV box (run with --tv)"
                            : "device: the script was made on a desktop (run without --tv)";
        return false;
      }
      return true;
    }

    case Kind::FrameTime: {
      const Time& time = engine.time();
      // The tolerance is relative, one millionth of the frame: for 0.02 s frames the two may
      // differ by 0.00000002 s.
      if (!time.fixedFrameMode() || std::fabs(time.fixedFrameTime() - c.seconds) > 1e-6f * c.seconds) {
        char buf[32];
        // One byte is held back for the terminating zero, which to_chars does not write; if the
        // conversion fails the text becomes empty.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, c.seconds);
        *(ec == std::errc() ? end : buf) = '\0';
        err = std::string("frame-time: the script was made with frames of ") + buf + " s (run with --fixed-dt " + buf + ")";
        return false;
      }
      return true;
    }

    case Kind::Screenshot:
      CreateParentFolders(c.file);
      err = script::SaveScreenshot(c.file);
      return err.empty();

    case Kind::Dump:
      err = WriteDump(engine, c.file);
      return err.empty();

    case Kind::Game: {
      auto& commands = script::Registry().commands;
      auto it = commands.find(c.name);
      // The name is looked up again in each frame, so a command removed while the script waits for
      // it ends the script with an error.
      if (it == commands.end()) {
        err = c.name + ": the command is no longer available";
        return false;
      }
      ScriptCommandDef def = it->second;  // a copy: the command may change the registry
      if (c.step == 0) {
        // Recorded before it runs, so the line comes ahead of anything the command itself causes
        // to be recorded.
        if (def.recorded && recorder) recorder->RecordCommand(engine.time().frameCount(), c.name, c.args);
        err = def.run(c.args);
        if (!err.empty()) err = c.name + ": " + err;
        // A command without a done function is finished after run. One with it falls through and
        // is asked in this same frame.
        if (!err.empty() || !def.done) return err.empty();
        // From now on only done is called; run must not start the command a second time.
        c.step = 1;
      }
      if (def.done(err)) return true;
      if (!err.empty()) err = c.name + ": " + err;
      return false;
    }
  }
  return true;
}

// True when a command that is not done may finish at the next step, so
// that the commands after it run then.
bool MayFinishNextStep(const Command& c) {
  // Asked after the command has had its turn in this frame. The cases repeat the tests with which
  // RunCommand returns true, so a change there has to be made here as well. Kinds whose end is not
  // worked out here count as able to finish.
  switch (c.kind) {
    case Kind::Frames:
      return c.step >= c.frames;
    case Kind::Wait:
      return c.elapsed >= c.seconds - kTimeSlack;
    case Kind::Swipe:
    case Kind::SwipeFrom:
      return c.step < 0;
    case Kind::TapPoint:
    case Kind::TapObject:
    case Kind::Key:
      // Step 2 is reached in the frame of the release, so the next call reports done.
      return c.step >= 2;
    default:
      return true;
  }
}

// True when a command finishes at its first step.
bool FinishesAtOnce(const Command& c) {
  switch (c.kind) {
    case Kind::Frames:
      return c.frames <= 0;
    case Kind::Wait:
      // Matches RunCommand's test with nothing elapsed yet: 0 >= seconds - slack.
      return c.seconds <= kTimeSlack;
    case Kind::Dump:
      return true;
    case Kind::Game: {
      auto it = script::Registry().commands.find(c.name);
      return it == script::Registry().commands.end() || !it->second.done;
    }
    default:
      return false;
  }
}

}  // namespace

// Builds the same fields as WriteDump, without the final newline; a field added to one belongs in
// the other too.
std::string ScriptRunner::DumpText(Engine& engine) {
  nlohmann::json dump = nlohmann::json::object();
  dump["frame"] = engine.time().frameCount();
  dump["time"] = engine.time().time();
  dump["sceneFile"] = engine.world().currentSceneName();
  for (auto& [id, provider] : std::vector(script::Registry().dumpProviders)) provider(dump);
  return dump.dump(2);
}

ScriptRunner::ScriptRunner() = default;

bool ScriptRunner::PictureNeededNext() const {
  // Looks ahead from the current command for a screenshot that could run in the next step, past
  // commands that finish at once. With "wait", "dump", "screenshot" the answer is yes in the last
  // frame of the wait; a "frames 2" before the screenshot makes it no.
  if (pc_ >= commands_.size() || !MayFinishNextStep(commands_[pc_])) return false;
  for (size_t i = pc_ + 1; i < commands_.size(); ++i) {
    if (commands_[i].kind == Kind::Screenshot) return true;
    if (!FinishesAtOnce(commands_[i])) return false;
  }
  return false;
}

ScriptRunner::~ScriptRunner() {
  // Step turns the player's input off while a script runs, so a runner destroyed midway has to
  // turn it on again.
  if (loaded_ && !finished_) SetPlayerInput(engine_, true);
}

void ScriptRunner::SetPlayerInput(Engine* engine, bool enabled) {
  // The stored pointer may outlive its engine, so it is compared with the current engine before it
  // is used.
  if (engine && engine == Engine::Current())
    if (Input* input = engine->GetModule<Input>()) input->SetPlayerInputEnabled(enabled);
}

ScriptLoadResult ScriptRunner::Load(const std::string& path) {
  std::string text;
  if (const FileReadResult read = ReadWholeFile(path, kMaxScriptFileBytes, text); !read) {
    // A file that cannot be read leaves the runner failed and finished with no commands, so Step
    // does nothing.
    commands_.clear();
    loaded_ = false;
    failed_ = finished_ = true;
    error_ = "cannot open script '" + path + "': " + read.reason;
    return {false, error_};
  }
  return LoadText(text);
}

ScriptLoadResult ScriptRunner::LoadText(std::string_view text) {
  // Loading over a script that is still running gives the player's input back first; the next Step
  // takes it away again.
  if (loaded_ && !finished_) SetPlayerInput(engine_, true);
  commands_.clear();
  pc_ = 0;
  loaded_ = false;
  finished_ = false;
  failed_ = false;
  error_.clear();

  // Commands are collected here and handed over after the last line, so a bad line leaves
  // commands_ empty rather than half filled.
  std::vector<Command> parsed;
  std::vector<std::string> words;
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // The end is marked by size + 1, so a last line without a newline is still read. A text that
    // ends in a newline gives one more empty line, which is skipped.
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    // Counted before blank lines are skipped, so that messages name the line as an editor shows
    // it.
    ++lineNo;
    std::string err = script::Tokenize(line, words);
    if (err.empty() && words.empty()) continue;
    Command c;
    c.line = lineNo;
    if (err.empty()) err = script::ParseCommand(words, c);
    if (!err.empty()) {
      // Not logged here: the caller gets the text in the result.
      Fail(lineNo, err, false);
      return {false, error_};
    }
    parsed.push_back(std::move(c));
  }
  commands_ = std::move(parsed);
  loaded_ = true;
  // A script without commands is finished at once, so Step never takes the player's input.
  finished_ = commands_.empty();
  return {true, ""};
}

void ScriptRunner::Step(Engine& engine) {
  if (!loaded_ || finished_) return;
  engine_ = &engine;
  SetPlayerInput(engine_, false);
  // Commands that finish run on into the next one within the same frame; the first that needs more
  // time ends the step and is resumed by the next call.
  while (pc_ < commands_.size()) {
    Command& c = commands_[pc_];
    std::string err;
    bool done = RunCommand(engine, c, err, recorder_);
    // The error is tested before done, because a failing command also returns false and would
    // otherwise be retried each frame.
    if (!err.empty()) {
      Fail(c.line, err);
      return;
    }
    if (!done) {
      // A screenshot at the next step saves the frame about to run.
      if (PictureNeededNext()) script::RequestFrame();
      return;
    }
    ++pc_;
  }
  // Set in the same step in which the last command finishes, and the player's input returns with
  // it.
  finished_ = true;
  SetPlayerInput(engine_, true);
}

// pc_ stays on the failing command, so currentLine still names it afterwards. Finished is set
// together with failed, which keeps Step from going on.
void ScriptRunner::Fail(int line, const std::string& message, bool logIt) {
  error_ = "line " + std::to_string(line) + ": " + message;
  failed_ = true;
  finished_ = true;
  SetPlayerInput(engine_, true);
  if (logIt) log::Error("Script: " + error_);
}

// Finds the seed without loading the script or touching a runner's state. A file that cannot be
// read, a line that does not parse or a different first command gives nullopt.
std::optional<uint64_t> ScriptRunner::ReadSeed(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, kMaxScriptFileBytes, text)) return std::nullopt;
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> words;
  while (std::getline(in, line)) {
    if (!script::Tokenize(line, words).empty()) return std::nullopt;
    if (words.empty()) continue;
    if (words[0] != "seed" || words.size() != 2) return std::nullopt;  // only before every other command
    Command c;
    if (!script::ParseCommand(words, c).empty()) return std::nullopt;
    return static_cast<uint64_t>(c.target);
  }
  return std::nullopt;
}

// Gives 0 when no script is loaded or when its last command is done.
int ScriptRunner::currentLine() const { return pc_ < commands_.size() && loaded_ ? commands_[pc_].line : 0; }

int ScriptRunner::commandCount() const { return static_cast<int>(commands_.size()); }

}  // namespace zw
