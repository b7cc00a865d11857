// Analytics events as JSON lines. Every event goes to the innermost live
// AnalyticsCapture and, when a file is open, one flushed line per event. With
// no current Analytics, Get() hands out a null one that only feeds captures.
#include "engine/analytics.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "engine/log.h"

namespace zw {

namespace {

// Both pointers are borrowed, never owned, and are read and set without locking. Code that logs
// asks Get() for an instance and calls CustomEvent on it, which reads g_capture and the instance's
// own file. So swapping g_current changes which file is written but not which capture records.
Analytics* g_current = nullptr;
AnalyticsCapture* g_capture = nullptr;

std::string UtcNowIso8601() {
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  int millis = static_cast<int>(ms % 1000);
  // Division truncates toward zero, so a time before 1970 leaves a negative remainder: -1 ms gives
  // 0 s and -1 ms, corrected here to -1 s and 999 ms.
  if (millis < 0) {
    millis += 1000;
    --seconds;
  }
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
  return buf;
}

// A float written through the double it widens to would show its binary
// noise (0.1f -> 0.10000000149011612); go through its shortest decimal form.
double ShortestDouble(float f) {
  char buf[32];
  // With no precision given, to_chars writes the fewest digits that read back as the same float,
  // so 0.1f becomes "0.1" and then the double 0.1. The text has no terminating NUL, hence the
  // explicit end.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  if (ec != std::errc()) return f;
  double d = f;
  std::from_chars(buf, end, d);
  return d;
}

// The types object mirrors entries key by key because JSON alone can't tell an int 5 from a uint
// 5. If a key repeats, the last value and its type win.
std::string EventLine(const AnalyticsEvent& e) {
  nlohmann::ordered_json entries = nlohmann::ordered_json::object();
  nlohmann::ordered_json types = nlohmann::ordered_json::object();
  for (const AnalyticsEntry& entry : e.entries) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int32_t>) {
            entries[entry.key] = v;
            types[entry.key] = "int";
          } else if constexpr (std::is_same_v<T, uint32_t>) {
            entries[entry.key] = v;
            types[entry.key] = "uint";
          } else if constexpr (std::is_same_v<T, float>) {
            entries[entry.key] = ShortestDouble(v);
            types[entry.key] = "float";
          } else if constexpr (std::is_same_v<T, bool>) {
            entries[entry.key] = v;
            types[entry.key] = "bool";
          } else {
            entries[entry.key] = v;
            types[entry.key] = "string";
          }
        },
        entry.value);
  }
  nlohmann::ordered_json line;
  line["time"] = UtcNowIso8601();
  line["name"] = e.name;
  line["entries"] = std::move(entries);
  line["types"] = std::move(types);
  // Invalid UTF-8 in a name or value is replaced rather than thrown on.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

// Returns the first match, or null if there is none. The pointer refers into entries, so changing
// that vector can invalidate it.
const AnalyticsValue* AnalyticsEvent::Find(std::string_view key) const {
  for (const AnalyticsEntry& entry : entries) {
    if (entry.key == key) return &entry.value;
  }
  return nullptr;
}

struct Analytics::Impl {
  std::FILE* file = nullptr;
  std::string path;
  bool atLineStart = true;  // false: the file ends inside a line, which the next event must not join
  ~Impl() {
    if (file) std::fclose(file);
  }
};

Analytics::~Analytics() {
  Close();
  if (g_current == this) g_current = nullptr;
}

bool Analytics::Open(const std::string& path) {
  Close();
  // Each opened file gets its own single failure warning.
  writeFailedLogged_ = false;
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // The error code is not checked here: if the folder is still missing, fopen fails and reports
  // it.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::FILE* file = std::fopen(path.c_str(), "a");
  if (!file) {
    log::Warning("analytics: cannot open " + path + " for appending; events will not be written");
    writeFailedLogged_ = true;
    return false;
  }
  impl_ = new Impl;
  impl_->file = file;
  impl_->path = path;
  // The append handle can't read, so a second stream looks at the last byte. A file ending in
  // {"a":1 with no newline clears atLineStart, and the next event then starts with "\n". An empty
  // file keeps it true.
  std::ifstream tail(path, std::ios::binary | std::ios::ate);
  if (tail && tail.tellg() > 0) {
    tail.seekg(-1, std::ios::end);
    impl_->atLineStart = tail.get() == '\n';
  }
  return true;
}

void Analytics::Close() {
  delete impl_;
  impl_ = nullptr;
}

void Analytics::CustomEvent(std::string_view name, std::vector<AnalyticsEntry> entries) {
  AnalyticsEvent event{std::string(name), std::move(entries)};
  // Recording comes before the file check, so captures see events even when nothing is open.
  if (g_capture) g_capture->Record(event);
  if (!impl_ || !impl_->file) return;
  try {
    const std::string line = (impl_->atLineStart ? "" : "\n") + EventLine(event) + "\n";
    const bool ok = std::fwrite(line.data(), 1, line.size(), impl_->file) == line.size() &&
                    std::fflush(impl_->file) == 0;
    impl_->atLineStart = ok;  // a failed write may have left part of its line
    if (!ok) {
      // The stream's error flag is sticky; clearing it lets the next event try the same file
      // again.
      std::clearerr(impl_->file);
      if (!writeFailedLogged_) log::Warning("analytics: writing to " + impl_->path + " failed; events are being lost");
      writeFailedLogged_ = true;
    }
  } catch (const std::exception& ex) {
    if (!writeFailedLogged_) log::Warning(std::string("analytics: could not write an event: ") + ex.what());
    writeFailedLogged_ = true;
  }
}

Analytics& Analytics::Get() {
  static Analytics nullAnalytics;  // never opened: feeds captures only
  return g_current ? *g_current : nullAnalytics;
}

// Returns the previous instance so that the caller can put it back later.
Analytics* Analytics::SetCurrent(Analytics* analytics) { return std::exchange(g_current, analytics); }

// Blank lines are ignored; any other line that isn't a JSON object, even a valid array, counts in
// torn, which may be null. A file that can't be opened gives no events and a count of 0.
std::vector<nlohmann::json> Analytics::ReadFile(const std::string& path, int* torn) {
  std::vector<nlohmann::json> events;
  int skipped = 0;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    // With exceptions off, bad input yields a discarded value, for which is_object() is false.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (j.is_object()) {
      events.push_back(std::move(j));
    } else {
      ++skipped;
    }
  }
  if (torn) *torn = skipped;
  return events;
}

// Captures form a stack linked through previous_, so they must be destroyed in reverse order of
// creation.
AnalyticsCapture::AnalyticsCapture() : previous_(g_capture) { g_capture = this; }

AnalyticsCapture::~AnalyticsCapture() {
  if (g_capture == this) g_capture = previous_;
}

// The pointers refer to elements of events_, in recorded order, and must not outlive this capture.
std::vector<const AnalyticsEvent*> AnalyticsCapture::Named(std::string_view name) const {
  std::vector<const AnalyticsEvent*> out;
  for (const AnalyticsEvent& e : events_) {
    if (e.name == name) out.push_back(&e);
  }
  return out;
}

}  // namespace zw
