/*
 * Writes analytics events to a file and reads them back with Analytics::ReadFile, checking that
 * each event is one whole JSON line with its values, their types and a UTC time. Other tests
 * damage the file's end, send invalid text or make the file impossible to write, and expect the
 * game to go on with at most one warning. Captures record events in memory, apart from the file.
 * The current Analytics is shared by the process, so a test that sets it must clear it before its
 * object is destroyed.
 */
#include "engine/analytics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "engine/log.h"
#include "files.h"
#include "support/test_env.h"

namespace zw {
namespace {

using test::ReadFile;
using zw_test::TempDir;
using test::WriteFile;

// Every line of the file must be a whole event.
std::vector<nlohmann::json> ReadLines(const std::string& path) {
  int torn = 0;
  std::vector<nlohmann::json> out = Analytics::ReadFile(path, &torn);
  // The reader skips a torn line and only counts it, so without this check a broken line would
  // look like an event that was never sent.
  EXPECT_EQ(torn, 0);
  return out;
}

int Warnings(const LogCapture& logs) {
  int n = 0;
  for (const LogLine& line : logs.Lines()) n += line.level == LogLevel::Warning;
  return n;
}

// A crash mid-write left half a line: the next event starts a fresh line
// and the reader skips the torn one.
TEST(AnalyticsTest, ATornLastLineSwallowsNoEvent) {
  TempDir dir;
  const std::string path = dir.path() + "/analytics.jsonl";
  // The second event stops in the middle of a key and has no newline. Anything appended directly
  // behind it would become part of the same unreadable line.
  WriteFile(path, "{\"name\":\"A\"}\n{\"name\":\"B\",\"ent");
  {
    Analytics analytics;
    ASSERT_TRUE(analytics.Open(path));
    analytics.CustomEvent("C");
    analytics.CustomEvent("D");
  }
  int torn = 0;
  const std::vector<nlohmann::json> events = Analytics::ReadFile(path, &torn);
  // Only B is lost. If C had been joined to the torn text, two events would be left instead of
  // three.
  EXPECT_EQ(torn, 1);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["name"], "A");
  EXPECT_EQ(events[1]["name"], "C");
  EXPECT_EQ(events[2]["name"], "D");
}

TEST(AnalyticsTest, AppendsOneTypedJsonLinePerEvent) {
  TempDir dir;
  // The "data" folder is not there yet; Open has to make it.
  const std::string path = dir.path() + "/data/analytics.jsonl";
  {
    Analytics analytics;
    ASSERT_TRUE(analytics.Open(path));
    // The coins value is above 2147483647, the largest signed 32-bit number, so it is only right
    // if the unsigned type is kept all the way to the file.
    analytics.CustomEvent("level_end", {{"score", int32_t{-5}},
                                        {"coins", uint32_t{4000000000u}},
                                        {"ratio", 0.1f},
                                        {"won", true},
                                        {"who", std::string("Ann \"the\" thrower")}});
    // Read while the file is still open: every line is flushed as it is sent.
    ASSERT_EQ(ReadLines(path).size(), 1u);
  }
  {
    Analytics analytics;
    ASSERT_TRUE(analytics.Open(path));  // appends, does not truncate
    Analytics::SetCurrent(&analytics);
    Analytics::Get().CustomEvent("app_start");
    // Cleared while the object still exists, since Get() would otherwise lead to a destroyed
    // Analytics.
    Analytics::SetCurrent(nullptr);
  }
  const std::vector<nlohmann::json> lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 2u);

  const nlohmann::json& first = lines[0];
  EXPECT_EQ(first["name"], "level_end");
  EXPECT_EQ(first["entries"]["score"], -5);
  EXPECT_EQ(first["entries"]["coins"], 4000000000u);
  // Widened to a double, 0.1f would print as 0.10000000149011612. The text must be the short form
  // that stands for the float.
  EXPECT_EQ(first["entries"]["ratio"].dump(), "0.1");
  EXPECT_EQ(first["entries"]["won"], true);
  EXPECT_EQ(first["entries"]["who"], "Ann \"the\" thrower");
  // JSON has a single number type, so the types are stored beside the values to tell int, uint and
  // float apart.
  EXPECT_EQ(first["types"], (nlohmann::json{
                                {"score", "int"}, {"coins", "uint"}, {"ratio", "float"}, {"won", "bool"}, {"who", "string"}}));

  const std::string time = first["time"];
  EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"))) << time;
  std::tm tm{};
  // Parsing stops after the seconds and leaves the milliseconds and the Z unread, which is why the
  // pattern above checks them. timegm then takes the fields as UTC, whatever the machine's time
  // zone.
  ASSERT_NE(strptime(time.c_str(), "%Y-%m-%dT%H:%M:%S", &tm), nullptr);
  const auto written = std::chrono::system_clock::from_time_t(timegm(&tm));
  EXPECT_LT(std::chrono::abs(std::chrono::system_clock::now() - written), std::chrono::seconds(60));

  EXPECT_EQ(lines[1]["name"], "app_start");
  // An event without values still has both objects, empty, so a reader need not check whether they
  // exist.
  EXPECT_TRUE(lines[1]["entries"].is_object() && lines[1]["entries"].empty());
  EXPECT_TRUE(lines[1]["types"].is_object() && lines[1]["types"].empty());
}

TEST(AnalyticsTest, InvalidUtf8IsWrittenNotThrown) {
  TempDir dir;
  Analytics analytics;
  ASSERT_TRUE(analytics.Open(dir.path() + "/analytics.jsonl"));
  LogCapture logs;
  // 0xff never occurs in UTF-8, and 0xc3 must be followed by a continuation byte, which 0x28 is
  // not. By default nlohmann::json throws when it writes such a string.
  EXPECT_NO_THROW(analytics.CustomEvent("bad\xff", {{"text", std::string("\xc3\x28")}}));
  const std::vector<nlohmann::json> lines = ReadLines(dir.path() + "/analytics.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0]["entries"]["text"].is_string());
  EXPECT_EQ(Warnings(logs), 0);
}

// The innermost capture sees events, with or without a current Analytics.
TEST(AnalyticsTest, CapturesRecordEvents) {
  // With no current Analytics, Get() must still return something that accepts events and passes
  // them to the capture.
  Analytics::SetCurrent(nullptr);
  AnalyticsCapture outer;
  Analytics::Get().CustomEvent("before");
  {
    AnalyticsCapture inner;
    Analytics::Get().CustomEvent("throw", {{"power", 0.5f}, {"hit", true}});
    Analytics::Get().CustomEvent("miss");
    Analytics::Get().CustomEvent("throw", {{"power", 0.75f}});
    ASSERT_EQ(inner.Events().size(), 3u);
    const std::vector<const AnalyticsEvent*> throws = inner.Named("throw");
    // Named keeps the order of sending, so the second entry is the throw with power 0.75.
    ASSERT_EQ(throws.size(), 2u);
    const AnalyticsValue* power = throws[1]->Find("power");
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(std::get<float>(*power), 0.75f);
    EXPECT_EQ(throws[0]->Find("missing"), nullptr);
    EXPECT_TRUE(inner.Named("nothing").empty());
  }
  Analytics::Get().CustomEvent("after");
  // The three events sent while the inner capture existed did not reach this one; it records again
  // once the inner one is gone.
  ASSERT_EQ(outer.Events().size(), 2u);
  EXPECT_EQ(outer.Events()[0].name, "before");
  EXPECT_EQ(outer.Events()[1].name, "after");
}

TEST(AnalyticsTest, FailuresAreLoggedOnceAndEventsStillCaptured) {
  TempDir dir;
  // A path that goes through a regular file cannot be opened by any user, root included, unlike
  // one blocked by permissions.
  WriteFile(dir.path() + "/blocker", "a file where a folder should be");
  struct Case {
    const char* name;
    std::string path;
    bool opens;
  };
  // On Linux /dev/full opens normally and then fails every write as a full disk would, so the two
  // rows fail at different stages.
  const Case cases[] = {
      {"cannot open", dir.path() + "/blocker/analytics.jsonl", false},
      {"write fails", "/dev/full", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture logs;
    AnalyticsCapture capture;
    Analytics analytics;
    EXPECT_EQ(analytics.Open(c.path), c.opens);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NO_THROW(analytics.CustomEvent("tick", {{"i", int32_t{i}}}));
    }
    // One warning covers the whole case: the failed open and three events, or three failed writes.
    EXPECT_EQ(Warnings(logs), 1);
    EXPECT_EQ(capture.Named("tick").size(), 3u);
  }
}

}  // namespace
}  // namespace zw
