#include <charconv>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "script/script_command.h"

namespace zw::script {

namespace {

using Kind = ScriptRunner::Command::Kind;

bool ParseInt(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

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
constexpr float kMaxSeconds = 3600;

std::string Quote(const std::string& token) { return "'" + log::Excerpt(token) + "'"; }

struct Parser {
  const std::vector<std::string>& words;
  std::string error;

  size_t argc() const { return words.size() - 1; }
  const std::string& arg(size_t i) const { return words[i + 1]; }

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
  bool Seconds(size_t i, float& out) {
    if (!Number(i, "SECONDS", out)) return false;
    if (out >= 0 && out <= kMaxSeconds) return true;
    error = words[0] + ": SECONDS must be 0 to " + std::to_string(static_cast<int>(kMaxSeconds)) + ", got " +
            log::Excerpt(arg(i));
    return false;
  }
};

}  // namespace

std::string Tokenize(std::string_view line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) return "unterminated quote";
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
  static const char* const kNames[] = {"frames", "wait", "swipe", "swipe-from", "tap", "key", "screenshot", "dump"};
  for (const char* n : kNames)
    if (name == n) return true;
  return false;
}

std::string ParseCommand(const std::vector<std::string>& words, ScriptRunner::Command& out) {
  Parser p{words, {}};
  const std::string& name = words[0];
  out.name = name;
  out.args.assign(words.begin() + 1, words.end());

  if (name == "frames") {
    out.kind = Kind::Frames;
    if (!p.Count(1, "frames N")) return p.error;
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
    out.object = p.arg(0);
  } else if (name == "tap") {
    if (p.argc() == 1) {
      out.kind = Kind::TapObject;
      out.object = p.arg(0);
    } else if (p.argc() == 2) {
      out.kind = Kind::TapPoint;
      if (!p.Number(0, "X", out.from.x) || !p.Number(1, "Y", out.from.y)) return p.error;
    } else {
      return "tap: expected 'tap X Y' or 'tap OBJECT', got " + std::to_string(p.argc()) + " arguments";
    }
  } else if (name == "key") {
    out.kind = Kind::Key;
    if (!p.Count(1, "key NAME")) return p.error;
    auto key = KeyFromName(p.arg(0));
    if (!key) return "key: unknown key " + Quote(p.arg(0)) + " (escape, space, return, a-z, 0-9, up, down, left, right, f1-f12...)";
    out.key = *key;
  } else if (name == "screenshot" || name == "dump") {
    out.kind = name == "dump" ? Kind::Dump : Kind::Screenshot;
    if (!p.Count(1, name == "dump" ? "dump FILE" : "screenshot FILE")) return p.error;
    if (p.arg(0).empty()) return name + ": FILE is empty";
    out.file = p.arg(0);
  } else {
    auto& commands = Registry().commands;
    auto it = commands.find(name);
    if (it == commands.end()) return "unknown command " + Quote(name);
    const ScriptCommandDef& def = it->second;
    out.kind = Kind::Game;
    int n = static_cast<int>(p.argc());
    if (n < def.minArgs || (def.maxArgs >= 0 && n > def.maxArgs)) {
      std::string expected = def.minArgs == def.maxArgs ? std::to_string(def.minArgs)
                             : def.maxArgs < 0         ? std::to_string(def.minArgs) + " or more"
                                                       : std::to_string(def.minArgs) + " to " + std::to_string(def.maxArgs);
      return name + ": expected " + expected + " arguments" + (def.usage.empty() ? "" : " (" + def.usage + ")") +
             ", got " + std::to_string(n);
    }
    if (def.validate) {
      std::string err = def.validate(out.args);
      if (!err.empty()) return name + ": " + err;
    }
  }
  return "";
}

}  // namespace zw::script
