/*
 * Converts the login and custom API records to and from JSON, with the result of ReadField
 * deciding whether a required field lets decoding go on.
 */
#include "online/azure_records.h"

#include "online/row_json.h"

nlohmann::ordered_json ToJson(const RefreshFriendsDataModel& body) {
  nlohmann::ordered_json j;
  j["globalLeaderboard"] = body.globalLeaderboard;
  return j;
}

bool FromJson(const nlohmann::json& j, AuthenticatedUser& user) {
  if (!j.is_object()) return false;
  // Filled aside and moved out at the end, so a reply that fails halfway leaves the caller's user
  // as it was.
  AuthenticatedUser u;
  if (!ReadField(j, "authenticationToken", u.authenticationToken)) return false;
  auto it = j.find("user");
  if (it == j.end() || !it->is_object() || !ReadField(*it, "userId", u.userId)) return false;
  if (u.authenticationToken.empty() || u.userId.empty()) return false;
  ReadField(*it, "facebookId", u.facebookId);  // optional: older servers leave it out
  user = std::move(u);
  return true;
}

bool FromJson(const nlohmann::json& j, Message& message) {
  return j.is_object() && ReadField(j, "message", message.message) && ReadField(j, "title", message.title);
}

std::string ToString(const Message& m) { return "{message: " + m.message + ", title: " + m.title + "}"; }
