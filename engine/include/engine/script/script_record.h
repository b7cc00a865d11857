#pragma once
// Recording a game as a script: every input the input module applies (mouse,
// touch, keys, controller buttons; real or injected) is written with the
// frame it was applied in, so that `--script` plays the same game again:
//
//   # zabberwick recording (play it with: --script FILE --size 1280x720)
//   seed 1
//   screen 1280 720
//   frame-time 0.016666668
//   device desktop
//   at 62 down -1 640 598
//   at 63 move -1 640 560
//   at 70 up -1 640 300
//   at 95 key-down return
//   at 99 key-up return
//   at 140 level 2
//   at 899
//
// The header lines make a replay on another screen size, frame time, seed or device
// stop with a clear error. Game commands of a recorded script that change
// the game (ScriptCommandDef::recorded) are written too. Numbers are written
// in the shortest form that reads back as the same float. Each line is
// flushed as it is written, so a run that crashes keeps its recording.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace zw {

class ScriptRecorder {
 public:
  ScriptRecorder() = default;
  ~ScriptRecorder();
  ScriptRecorder(const ScriptRecorder&) = delete;
  ScriptRecorder& operator=(const ScriptRecorder&) = delete;

  // Creates (or replaces) the file and writes the header. Returns "" or an
  // error message.
  std::string Open(const std::string& path, uint64_t seed, int width, int height, float frameTime, bool tv);
  bool isOpen() const { return out_.is_open(); }

  // Starts (nullptr: stops) writing what an input module applies.
  void Attach(Input* input);

  // One line per input or command, with the frame it happened in.
  void RecordInput(int frame, const InputEvent& e);
  void RecordCommand(int frame, const std::string& name, const std::vector<std::string>& args);
  // Writes the last frame of a run of `frames` frames (a replay runs until
  // then) and closes.
  void Finish(int frames);

  // The line written for an input (without "at FRAME"), e.g. "down -1 640 598".
  static std::string InputLine(const InputEvent& e);

 private:
  void Write(int frame, const std::string& text);

  std::ofstream out_;
  Input* input_ = nullptr;
  bool warned_ = false;
};

}  // namespace zw
