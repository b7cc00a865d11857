/*
 * Turns script lines into commands in two stages: a line is split into words, then the words are
 * checked and converted into the fields of a Command. Built-in words are matched by name in one
 * chain, and other words are looked up in the shared registry, so a game command must be
 * registered before its line is parsed. Errors travel as text, with an empty string for success;
 * the Parser helpers keep the text in a member and return false, so several checks can be joined
 * in one condition. No command is run here, though a game command's validate function is called.
 */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/log.h"
#include "script/script_command.h"

namespace zw::script {

namespace {

using Kind = ScriptRunner::Command::Kind;

// The whole word must be used up, so "12x" fails, as do an empty word, a leading blank and a
// number too large for the type.
bool ParseInt(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

bool ParseInt64(const std::string& s, int64_t& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

// from_chars also accepts "inf" and "nan", which the finite check turns away. A lone "+" leaves
// nothing to read and fails.
bool ParseFloat(const std::string& s, float& out) {
  const char* begin = s.data();
  if (!s.empty() && s[0] == '+') ++begin;  // from_chars does not take a leading '+'
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && p == end && begin != end && std::isfinite(out);
}

// How far a script may reach: longer runs are mistakes, and the bounds keep
// every count and duration well inside what the runner computes with.
constexpr int kMaxFrames = 1000000;
// Kept a whole number, because the error text in Seconds prints it as an int.
constexpr float kMaxSeconds = 3600;

std::string Quote(const std::string& token) { return "'" + log::Excerpt(token) + "'"; }

// Reads one command's words, with arguments counted from 0 after the command word. It keeps a
// reference, so the words must outlive it, and there must be at least one word, or argc would wrap
// around to a huge count.
struct Parser {
  const std::vector<std::string>& words;
  std::string error;

  size_t argc() const { return words.size() - 1; }
  const std::string& arg(size_t i) const { return words[i + 1]; }

  // Has to pass before arg is used, since arg does no range check. A swipe with three arguments
  // gives "swipe: expected 5 arguments (...), got 3".
  bool Count(size_t n, const char* usage) {
    if (argc() == n) return true;
    error = words[0] + ": expected " + std::to_string(n) + (n == 1 ? " argument" : " arguments") + " (" + usage +
            "), got " + std::to_string(argc());
    return false;
  }
  bool Number(size_t i, const char* what, float& out) {
    if (ParseFloat(arg(i), out)) return true;
    error = words[0] + ": " + what + " " + Quote(arg(i)) + " is not a number";
    return false;
  }
  // Both ends are allowed, so 0 passes; a command that needs a narrower range tests it afterwards,
  // as frame-time does.
  bool Seconds(size_t i, float& out) {
    if (!Number(i, "SECONDS", out)) return false;
    if (out >= 0 && out <= kMaxSeconds) return true;
    error = words[0] + ": SECONDS must be 0 to " + std::to_string(static_cast<int>(kMaxSeconds)) + ", got " +
            log::Excerpt(arg(i));
    return false;
  }
};

// A key or a controller button by name into an event of the matching type.
std::string KeyOrButton(const std::string& command, const std::string& name, bool down, InputEvent& e) {
  // Button names are tried before key names, in the same order as for key and hold, so a name
  // means the same in each of these commands.
  if (auto button = ControllerButtonFromName(name)) {
    e.type = down ? InputEventType::ButtonDown : InputEventType::ButtonUp;
    e.button = *button;
    return "";
  }
  if (auto key = KeyFromName(name)) {
    e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
    e.key = *key;
    return "";
  }
  return command + ": unknown key " + Quote(name);
}

}  // namespace

// The words are cleared first, so a blank or comment line succeeds with none. The line tap "Main
// Menu" # go gives the two words tap and Main Menu. After an error the list may hold the words
// found so far.
std::string Tokenize(std::string_view line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (c == '#') {
      // A comment may follow a plain word directly: wait 2#x gives wait and 2.
      break;
    } else if (c == '"') {
      // There is no escape character, so the next double quote closes the word and a quoted word
      // cannot contain one.
      size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) return "unterminated quote";
      // Two quotes with nothing between them give an empty word, which can be written in no other
      // way.
      words.emplace_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
        return "a quoted word must be followed by a blank";
    } else {
      size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '\n' &&
             line[i] != '#' && line[i] != '"')
        ++i;
      words.emplace_back(line.substr(start, i - start));
    }
  }
  return "";
}

bool IsBuiltIn(std::string_view name) {
  static const char* const kNames[] = {"frames",   "wait",   "swipe", "swipe-from", "tap",  "key",    "hold",
                                       "screenshot", "dump", "at",    "down",       "move", "up",     "cancel",
                                       "key-down",   "key-up", "seed", "screen",     "frame-time", "device"};
  for (const char* n : kNames)
    if (name == n) return true;
  return false;
}

// Needs at least one word and a fresh Command, because only the fields of the matched kind are
// written. On error the command may be partly filled and should be dropped.
std::string ParseCommand(const std::vector<std::string>& words, ScriptRunner::Command& out) {
  Parser p{words, {}};
  const std::string& name = words[0];
  out.name = name;
  // The raw words are kept beside the converted values, since game commands are validated, run and
  // recorded from them.
  out.args.assign(words.begin() + 1, words.end());

  if (name == "frames") {
    out.kind = Kind::Frames;
    if (!p.Count(1, "frames N")) return p.error;
    // The parser accepts a minus sign, so the lower bound is tested here. Zero is valid and takes
    // no frame.
    if (!ParseInt(p.arg(0), out.frames) || out.frames < 0 || out.frames > kMaxFrames)
      return "frames: N " + Quote(p.arg(0)) + " is not a whole number of frames (0 to " + std::to_string(kMaxFrames) +
             ")";
  } else if (name == "wait") {
    out.kind = Kind::Wait;
    if (!p.Count(1, "wait SECONDS") || !p.Seconds(0, out.seconds)) return p.error;
  } else if (name == "swipe") {
    out.kind = Kind::Swipe;
    if (!p.Count(5, "swipe X0 Y0 X1 Y1 SECONDS") || !p.Number(0, "X0", out.from.x) || !p.Number(1, "Y0", out.from.y) ||
        !p.Number(2, "X1", out.to.x) || !p.Number(3, "Y1", out.to.y) || !p.Seconds(4, out.seconds))
      return p.error;
  } else if (name == "swipe-from") {
    out.kind = Kind::SwipeFrom;
    if (!p.Count(4, "swipe-from OBJECT DX DY SECONDS") || !p.Number(1, "DX", out.to.x) ||
        !p.Number(2, "DY", out.to.y) || !p.Seconds(3, out.seconds))
      return p.error;
    // The object is not looked up here, as it need not exist until the command starts.
    out.object = p.arg(0);
  } else if (name == "tap") {
    // The number of arguments chooses the form: tap 100 200 is a point and tap Play an object. A
    // name with a blank needs quotes, or its parts would be read as X and Y.
    if (p.argc() == 1) {
      out.kind = Kind::TapObject;
      out.object = p.arg(0);
    } else if (p.argc() == 2) {
      out.kind = Kind::TapPoint;
      if (!p.Number(0, "X", out.from.x) || !p.Number(1, "Y", out.from.y)) return p.error;
    } else {
      return "tap: expected 'tap X Y' or 'tap OBJECT', got " + std::to_string(p.argc()) + " arguments";
    }
  } else if (name == "key" || name == "hold") {
    const bool hold = name == "hold";
    out.kind = hold ? Kind::Hold : Kind::Key;
    if (!p.Count(hold ? 2 : 1, hold ? "hold NAME SECONDS" : "key NAME")) return p.error;
    if (auto button = ControllerButtonFromName(p.arg(0))) {
      out.isButton = true;
      out.button = *button;
    } else if (auto key = KeyFromName(p.arg(0))) {
      out.key = *key;
    } else {
      return name + ": unknown key " + Quote(p.arg(0)) +
             " (escape, space, return, a-z, 0-9, up, down, left, right, f1-f12..., or a controller's pad-a, pad-b, "
             "pad-up, pad-down, pad-left, pad-right...)";
    }
    // Checked after the name, so a line with both a bad name and a bad time reports the name.
    if (hold && !p.Seconds(1, out.seconds)) return p.error;
  } else if (name == "at") {
    out.kind = Kind::At;
    if (p.argc() < 1) return "at: expected a frame number (at FRAME [COMMAND ...])";
    if (!ParseInt64(p.arg(0), out.target) || out.target < 0 || out.target > kMaxAtFrame)
      return "at: FRAME '" + p.arg(0) + "' is not a frame number from 0 to " + std::to_string(kMaxAtFrame);
    if (p.argc() > 1) {
      // The first two words are at and the frame, so at 120 tap 5 5 leaves tap 5 5 to parse. With
      // the frame alone, then stays empty and the command only waits for that frame.
      std::vector<std::string> rest(words.begin() + 2, words.end());
      // Refusing a nested at keeps the recursion one level deep. ReadSeed accepts a seed only as
      // the script's first command, so it has no place behind a frame number.
      if (rest[0] == "at" || rest[0] == "seed") return "at: '" + rest[0] + "' cannot follow at";
      // Copies of the at command share this inner command, including its run state.
      auto then = std::make_shared<ScriptRunner::Command>();
      if (std::string err = ParseCommand(rest, *then); !err.empty()) return err;
      out.then = std::move(then);
    }
  } else if (name == "down" || name == "move" || name == "up" || name == "cancel") {
    out.kind = Kind::Input;
    const bool cancel = name == "cancel";
    if (!p.Count(cancel ? 1 : 3, cancel ? "cancel ID" : (name + " ID X Y").c_str())) return p.error;
    if (!ParseInt(p.arg(0), out.event.pointerId) || out.event.pointerId < kMousePointerId || out.event.pointerId > 9)
      return name + ": ID '" + p.arg(0) + "' is not a pointer id (-1 the mouse, 0 to 9 fingers)";
    if (!cancel) {
      if (!p.Number(1, "X", out.event.pixel.x) || !p.Number(2, "Y", out.event.pixel.y)) return p.error;
      // Only the distance is limited, not the position on the screen: a pointer event may lie
      // outside it, unlike taps and swipes, which are tested against the screen when they run.
      if (std::fabs(out.event.pixel.x) > kMaxRecordedPixel || std::fabs(out.event.pixel.y) > kMaxRecordedPixel)
        return name + ": the point is farther than " + std::to_string(static_cast<int>(kMaxRecordedPixel)) +
               " pixels from the screen";
    }
    out.event.type = name == "down"   ? InputEventType::PointerDown
                     : name == "move" ? InputEventType::PointerMove
                     : name == "up"   ? InputEventType::PointerUp
                                      : InputEventType::PointerCancel;
  } else if (name == "wheel") {
    out.kind = Kind::Input;
    if (!p.Count(2, "wheel X Y")) return p.error;
    if (!p.Number(0, "X", out.event.wheel.x) || !p.Number(1, "Y", out.event.wheel.y)) return p.error;
    // The limit holds for each axis separately and in both directions.
    if (std::fabs(out.event.wheel.x) > kMaxWheelNotches || std::fabs(out.event.wheel.y) > kMaxWheelNotches)
      return "wheel: at most " + std::to_string(static_cast<int>(kMaxWheelNotches)) + " notches at a time";
    out.event.type = InputEventType::Wheel;
  } else if (name == "key-down" || name == "key-up") {
    out.kind = Kind::Input;
    if (!p.Count(1, (name + " NAME").c_str())) return p.error;
    if (std::string err = KeyOrButton(name, p.arg(0), name == "key-down", out.event); !err.empty()) return err;
  } else if (name == "seed") {
    out.kind = Kind::Seed;
    if (!p.Count(1, "seed N")) return p.error;
    // Read as unsigned to take the full 64-bit range, then stored bit for bit in the signed
    // target. The largest seed, 18446744073709551615, is held as -1 and becomes itself again when
    // cast back.
    uint64_t seed = 0;
    const char* end = p.arg(0).data() + p.arg(0).size();
    auto [ptr, ec] = std::from_chars(p.arg(0).data(), end, seed);
    if (ec != std::errc() || ptr != end) return "seed: N '" + p.arg(0) + "' is not a whole number (0 or more)";
    out.target = static_cast<int64_t>(seed);
  } else if (name == "screen") {
    out.kind = Kind::Screen;
    if (!p.Count(2, "screen WIDTH HEIGHT")) return p.error;
    if (!ParseInt64(p.arg(0), out.target) || !ParseInt64(p.arg(1), out.target2) || out.target <= 0 || out.target2 <= 0 ||
        out.target > 100000 || out.target2 > 100000)
      return "screen: WIDTH and HEIGHT must be whole numbers of pixels, got " + p.arg(0) + " " + p.arg(1);
  } else if (name == "device") {
    out.kind = Kind::Device;
    if (!p.Count(1, "device tv|desktop")) return p.error;
    if (p.arg(0) != "tv" && p.arg(0) != "desktop") return "device: expected tv or desktop, got '" + p.arg(0) + "'";
    // The runner compares the target with 1 to tell a TV from a desktop.
    out.target = p.arg(0) == "tv" ? 1 : 0;
  } else if (name == "frame-time") {
    out.kind = Kind::FrameTime;
    if (!p.Count(1, "frame-time SECONDS") || !p.Seconds(0, out.seconds)) return p.error;
    // Seconds lets through 0 and values up to an hour, so the narrower range of a frame needs its
    // own test.
    if (out.seconds <= 0 || out.seconds > 1) return "frame-time: SECONDS must be above 0 and at most 1, got " + p.arg(0);
  } else if (name == "screenshot" || name == "dump") {
    out.kind = name == "dump" ? Kind::Dump : Kind::Screenshot;
    if (!p.Count(1, name == "dump" ? "dump FILE" : "screenshot FILE")) return p.error;
    // An empty word can arrive through a pair of quotes, so the argument count alone does not rule
    // it out.
    if (p.arg(0).empty()) return name + ": FILE is empty";
    out.file = p.arg(0);
  } else {
    auto& commands = Registry().commands;
    auto it = commands.find(name);
    if (it == commands.end()) return "unknown command " + Quote(name);
    const ScriptCommandDef& def = it->second;
    out.kind = Kind::Game;
    int n = static_cast<int>(p.argc());
    // A negative maxArgs means no upper limit. The text follows the limits: 2 and 2 give "2", 1
    // and -1 give "1 or more", 1 and 3 give "1 to 3".
    if (n < def.minArgs || (def.maxArgs >= 0 && n > def.maxArgs)) {
      std::string expected = def.minArgs == def.maxArgs ? std::to_string(def.minArgs)
                             : def.maxArgs < 0         ? std::to_string(def.minArgs) + " or more"
                                                       : std::to_string(def.minArgs) + " to " + std::to_string(def.maxArgs);
      return name + ": expected " + expected + " arguments" + (def.usage.empty() ? "" : " (" + def.usage + ")") +
             ", got " + std::to_string(n);
    }
    // Runs while the script is loading, so bad arguments stop it before its first command has run.
    if (def.validate) {
      std::string err = def.validate(out.args);
      if (!err.empty()) return name + ": " + err;
    }
  }
  return "";
}

}  // namespace zw::script
