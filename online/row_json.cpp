/*
 * Converts highscore and friend rows to and from JSON objects. Writing copies the fields one by
 * one into an ordered object. Reading chains the typed ReadField overloads with &&, so the first
 * field that cannot be read ends the row with false.
 */
#include "online/row_json.h"

#include <limits>

using nlohmann::json;
using nlohmann::ordered_json;

ordered_json ToJson(const HighscoreDataModel& r) {
  ordered_json j;
  j["revision"] = r.revision;
  j["scene"] = r.scene;
  j["level"] = r.level;
  j["score"] = r.score;
  j["userId"] = r.userId;
  j["facebookId"] = r.facebookId;
  j["changeId"] = r.changeId;
  j["testData"] = r.testData;
  return j;
}

ordered_json ToJson(const FriendDataModel& r) {
  ordered_json j;
  j["userId"] = r.userId;
  j["facebookId"] = r.facebookId;
  j["facebookFriendId"] = r.facebookFriendId;
  j["facebookFriendName"] = r.facebookFriendName;
  j["testData"] = r.testData;
  return j;
}

// A null value counts as absent here and in the overloads below: out keeps its value and the
// result is true. Only a present value of another type gives false.
bool ReadField(const json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

bool ReadField(const json& j, const char* key, int& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  // Numbers written with a fraction, such as 5.0, are not integers to the JSON library and are
  // refused.
  if (it->is_number_integer()) {
    const auto v = it->get<int64_t>();
    // The range is checked in 64 bits before narrowing, so 3000000000 is refused instead of
    // wrapping to a negative int.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
  }
  return false;
}

bool ReadField(const json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

// Fields are assigned as they are read, so after a false result r may hold the values that came
// before the bad one. FromJsonArray avoids passing these on by reading into a fresh row and
// replacing the caller's list only at the end.
bool FromJson(const json& j, HighscoreDataModel& r) {
  return j.is_object() && ReadField(j, "revision", r.revision) && ReadField(j, "scene", r.scene) &&
         ReadField(j, "level", r.level) && ReadField(j, "score", r.score) && ReadField(j, "userId", r.userId) &&
         ReadField(j, "facebookId", r.facebookId) && ReadField(j, "changeId", r.changeId) &&
         ReadField(j, "testData", r.testData);
}

bool FromJson(const json& j, FriendDataModel& r) {
  return j.is_object() && ReadField(j, "userId", r.userId) && ReadField(j, "facebookId", r.facebookId) &&
         ReadField(j, "facebookFriendId", r.facebookFriendId) &&
         ReadField(j, "facebookFriendName", r.facebookFriendName) && ReadField(j, "testData", r.testData);
}
