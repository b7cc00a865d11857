#pragma once
// Custom analytics events: a name and typed entries, appended as JSON lines
// (time, name, entries, types) to analytics.jsonl in the data folder.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zw {

using AnalyticsValue = std::variant<int32_t, uint32_t, float, bool, std::string>;

struct AnalyticsEntry {
  std::string key;
  AnalyticsValue value;
};

struct AnalyticsEvent {
  std::string name;
  std::vector<AnalyticsEntry> entries;
  const AnalyticsValue* Find(std::string_view key) const;
};

class Analytics {
 public:
  Analytics() = default;
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  // Appends to the file at path; false (and a log line) when it cannot be
  // opened. A file that does not end with a line break (a crash mid-write)
  // gets its next event on a fresh line.
  bool Open(const std::string& path);
  void Close();
  // Sends one event. A failing write is logged once and never stops the game.
  void CustomEvent(std::string_view name, std::vector<AnalyticsEntry> entries = {});

  static Analytics& Get();
  // Returns the analytics that was current before.
  static Analytics* SetCurrent(Analytics* analytics);

  // The events of an analytics file, in order. Lines that are not whole
  // JSON objects (torn by a crash mid-write) are skipped and counted in
  // `torn` when given.
  static std::vector<nlohmann::json> ReadFile(const std::string& path, int* torn = nullptr);

 private:
  struct Impl;
  Impl* impl_ = nullptr;
  bool writeFailedLogged_ = false;
};

// While alive, records every event sent (innermost capture wins).
class AnalyticsCapture {
 public:
  AnalyticsCapture();
  ~AnalyticsCapture();
  AnalyticsCapture(const AnalyticsCapture&) = delete;
  AnalyticsCapture& operator=(const AnalyticsCapture&) = delete;
  const std::vector<AnalyticsEvent>& Events() const { return events_; }
  std::vector<const AnalyticsEvent*> Named(std::string_view name) const;
  void Clear() { events_.clear(); }
  void Record(const AnalyticsEvent& e) { events_.push_back(e); }

 private:
  std::vector<AnalyticsEvent> events_;
  AnalyticsCapture* previous_ = nullptr;
};

}  // namespace zw
