#pragma once
// The row records as JSON objects, keys in the records' field order. Reading
// matches keys to fields: unknown keys are ignored, a missing key leaves its
// field as it was, and a key of the wrong type makes the whole row unreadable.
#include <nlohmann/json.hpp>

#include "online/friend_data_model.h"
#include "online/highscore_data_model.h"

nlohmann::ordered_json ToJson(const HighscoreDataModel& row);
nlohmann::ordered_json ToJson(const FriendDataModel& row);

bool FromJson(const nlohmann::json& j, HighscoreDataModel& row);
bool FromJson(const nlohmann::json& j, FriendDataModel& row);

// A top-level array of row objects; false when j is not one.
template <class Row>
bool FromJsonArray(const nlohmann::json& j, std::vector<Row>& rows) {
  if (!j.is_array()) return false;
  std::vector<Row> out;
  out.reserve(j.size());
  for (const auto& item : j) {
    Row r;
    if (!FromJson(item, r)) return false;
    out.push_back(std::move(r));
  }
  rows = std::move(out);
  return true;
}

// Field readers shared by the record readers: true when the key is absent
// or holds the right type (then it is copied).
bool ReadField(const nlohmann::json& j, const char* key, std::string& out);
bool ReadField(const nlohmann::json& j, const char* key, int& out);
bool ReadField(const nlohmann::json& j, const char* key, bool& out);
