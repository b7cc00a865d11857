#pragma once
// The records of the backend exchange that are not table rows: the user a
// login hands back, the custom API's body and its reply.
#include <nlohmann/json.hpp>
#include <string>

struct AuthenticatedUser {
  std::string authenticationToken;  // sent as "X-ZUMO-AUTH" on later requests
  std::string userId;               // the backend's id for the player
  std::string facebookId;           // the player's social id, when the server names it
};

// Body of the custom API "RefreshFriends".
struct RefreshFriendsDataModel {
  bool globalLeaderboard = false;  // true: leaderboards of everyone; false: friends only
};

// Reply of a custom API call; logged, nothing of it is used.
struct Message {
  std::string message;
  std::string title;
};

nlohmann::ordered_json ToJson(const RefreshFriendsDataModel& body);
// A login reply: "authenticationToken" and "user": {"userId"}, both non-empty.
bool FromJson(const nlohmann::json& j, AuthenticatedUser& user);
bool FromJson(const nlohmann::json& j, Message& message);
std::string ToString(const Message& message);
