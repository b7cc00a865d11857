/*
 * Turns parsed Graph API JSON into the reply records and extracts the error object from a raw
 * reply body. The FromGraphJson overloads refuse anything but a JSON object; most then pass each
 * key to the Get overload chosen by the member's type. Get writes only on a match, so a true
 * result does not mean that any member was filled.
 */
#include "social/graph_records.h"

#include <limits>

namespace {

using nlohmann::json;

void Get(const json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_string()) out = it->get<std::string>();
}
void Get(const json& j, const char* key, int& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return;
  // Going through double lets the range be tested before the cast, which is undefined for values
  // outside int. 5.0 is stored as 5, while 5.5 and 3000000000 leave out unchanged.
  const double v = it->get<double>();
  // Out of range (or not whole) stays unset rather than wrapping round.
  if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() && v == static_cast<int>(v))
    out = static_cast<int>(v);
}
void Get(const json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_boolean()) out = it->get<bool>();
}
// The pointer refers into j, so it must not outlive it.
const json* Object(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_object() ? &*it : nullptr;
}

}  // namespace

bool FromGraphJson(const json& j, FBMeDataModel& out) {
  if (!j.is_object()) return false;
  Get(j, "id", out.id);
  Get(j, "name", out.name);
  return true;
}

bool FromGraphJson(const json& j, FBFriendDataModel& out) {
  if (!j.is_object()) return false;
  Get(j, "id", out.id);
  Get(j, "name", out.name);
  Get(j, "first_name", out.first_name);
  if (const json* picture = Object(j, "picture")) {
    if (const json* data = Object(*picture, "data")) {
      Get(*data, "width", out.picture.data.width);
      Get(*data, "height", out.picture.data.height);
      Get(*data, "is_silhouette", out.picture.data.is_silhouette);
      Get(*data, "url", out.picture.data.url);
    }
  }
  return true;
}

bool FromGraphJson(const json& j, FBFriendsDataModel& out) {
  if (!j.is_object()) return false;
  auto it = j.find("data");
  // A missing list still counts as decoded, with nothing added.
  if (it == j.end() || !it->is_array()) return true;
  for (const json& entry : *it) {
    FBFriendDataModel f;
    // Entries that are not objects are skipped, so [{}, 7, {}] appends two records.
    if (FromGraphJson(entry, f)) out.data.push_back(std::move(f));
  }
  return true;
}

bool FromGraphJson(const json& j, FBDeviceLoginDataModel& out) {
  if (!j.is_object()) return false;
  Get(j, "code", out.code);
  Get(j, "user_code", out.user_code);
  Get(j, "verification_uri", out.verification_uri);
  Get(j, "expires_in", out.expires_in);
  Get(j, "interval", out.interval);
  return true;
}

bool FromGraphJson(const json& j, FBDeviceLoginStatusDataModel& out) {
  if (!j.is_object()) return false;
  Get(j, "access_token", out.access_token);
  Get(j, "expires_in", out.expires_in);
  return true;
}

std::optional<FBErrorDataModel> GraphError(const std::string& body) {
  // With exceptions turned off, a malformed or empty body gives a discarded value instead of
  // throwing.
  const json j = json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  const json* e = Object(j, "error");
  if (!e) return std::nullopt;
  FBErrorDataModel out;
  Get(*e, "message", out.message);
  Get(*e, "type", out.type);
  Get(*e, "code", out.code);
  Get(*e, "error_subcode", out.error_subcode);
  return out;
}

bool FromGraphJson(const nlohmann::json& j, FBSuccessDataModel& out) {
  if (!j.is_object()) return false;
  auto it = j.find("success");
  // Assigned on every path, so a missing key or the string "true" gives false.
  out.success = it != j.end() && it->is_boolean() && it->get<bool>();
  return true;
}
