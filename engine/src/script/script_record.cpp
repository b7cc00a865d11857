/*
 * Writes the input events and game commands of a run to a text file, as a script that can be
 * played back. Open writes the header, and Attach makes the recorder the observer of an input
 * source. From then on events and commands meet in Write, which puts "at FRAME" before each one.
 * Finish adds a last bare "at" line, closes the file and lets go of the input.
 */
#include "engine/script/script_record.h"

#include <charconv>

#include "engine/log.h"
#include "engine/time.h"
#include "script/script_command.h"

namespace zw {

namespace {

// The shortest text that reads back as the same float.
std::string Number(float v) {
  // to_chars adds no terminating zero, so the text is cut out by its two pointers; 0.1f gives
  // "0.1".
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : "0";
}

// A word that the script reader reads back as it is.
std::string Word(const std::string& w) {
  // An empty word has to be quoted too, or it would vanish from the line and shift the arguments
  // after it.
  const bool plain = !w.empty() && w.find_first_of(" \t\"#") == std::string::npos;
  return plain ? w : "\"" + w + "\"";
}

}  // namespace

// The observer set by Attach captures this, so it must be removed before the recorder dies.
ScriptRecorder::~ScriptRecorder() { Attach(nullptr); }

std::string ScriptRecorder::Open(const std::string& path, uint64_t seed, int width, int height, float frameTime,
                                 bool tv) {
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) return "cannot write the recording '" + path + "'";
  // Among the commands the seed line comes first: ScriptRunner::ReadSeed gives up when another
  // command stands before it.
  out_ << "# zabberwick recording (play it with: --script FILE --size " << width << "x" << height
       << (tv ? " --tv" : "") << ")\n"
       << "seed " << seed << "\n"
       << "screen " << width << " " << height << "\n"
       << "frame-time " << Number(frameTime) << "\n"
       << "device " << (tv ? "tv" : "desktop") << "\n";
  // Flushing pushes the header out of the buffer, so that the test below sees a failed write.
  out_.flush();
  if (!out_) return "cannot write the recording '" + path + "'";
  return "";
}

void ScriptRecorder::Attach(Input* input) {
  if (input_) input_->SetObserver(nullptr);
  input_ = input;
  if (input_) input_->SetObserver([this](const InputEvent& e) { RecordInput(Time::Get().frameCount(), e); });
}

std::string ScriptRecorder::InputLine(const InputEvent& e) {
  const std::string id = std::to_string(e.pointerId);
  const std::string at = " " + Number(e.pixel.x) + " " + Number(e.pixel.y);
  switch (e.type) {
    case InputEventType::PointerDown: return "down " + id + at;
    case InputEventType::PointerMove: return "move " + id + at;
    case InputEventType::PointerUp: return "up " + id + at;
    case InputEventType::PointerCancel: return "cancel " + id;
    case InputEventType::KeyDown: return "key-down " + std::string(KeyName(e.key));
    case InputEventType::KeyUp: return "key-up " + std::string(KeyName(e.key));
    case InputEventType::ButtonDown: return "key-down " + std::string(ControllerButtonName(e.button));
    case InputEventType::ButtonUp: return "key-up " + std::string(ControllerButtonName(e.button));
    case InputEventType::Wheel: return "wheel " + Number(e.wheel.x) + " " + Number(e.wheel.y);
  }
  return "";
}

void ScriptRecorder::RecordInput(int frame, const InputEvent& e) { Write(frame, InputLine(e)); }

void ScriptRecorder::RecordCommand(int frame, const std::string& name, const std::vector<std::string>& args) {
  std::string line = Word(name);
  for (const std::string& a : args) line += " " + Word(a);
  Write(frame, line);
}

// The argument is a count while lines name frames from 0: 300 frames end with "at 299".
void ScriptRecorder::Finish(int frames) {
  if (!out_.is_open()) return;
  // The last frame that ran: a replay's script ends there, and the main
  // loop runs that frame before it stops, as the recorded run did.
  Write(frames > 0 ? frames - 1 : 0, "");
  out_.close();
  Attach(nullptr);
}

void ScriptRecorder::Write(int frame, const std::string& text) {
  if (!out_.is_open()) return;
  if (frame > kMaxAtFrame) {
    // A replay could not name the frame: the recording ends at the limit.
    log::Error("recording: the run passed frame " + std::to_string(kMaxAtFrame) +
               ", the last a script can name; the rest of the run is not recorded");
    // With the file closed, later calls return at the first test, so this error is logged once.
    out_.close();
    return;
  }
  out_ << "at " << frame;
  if (!text.empty()) out_ << ' ' << text;
  out_ << '\n';
  out_.flush();
  // A failed stream ignores further output, so warned_ keeps the message from repeating at each
  // event.
  if (!out_ && !warned_) {
    log::Error("recording: cannot write to the recording file; the rest of the run is not recorded");
    warned_ = true;
  }
}

}  // namespace zw
