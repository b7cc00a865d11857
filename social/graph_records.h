#pragma once
// The Graph API's reply records. Member names are the JSON keys; a reply is
// decoded into them by name (nested objects into the nested records), keys a
// record lacks are ignored, and a member whose key is missing, or holds a
// value of another kind, stays unset.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace zw {
class Texture;
}

// A picture ready for the interface: the whole texture, pivot in the centre.
using SpriteRef = std::shared_ptr<const zw::Texture>;

struct FBMeDataModel {
  std::string id;
  std::string name;
};

struct Data {
  int width = 0;
  int height = 0;
  bool is_silhouette = false;
  std::string url;
};

struct Picture {
  Data data;
};

struct FBFriendDataModel {
  std::string id;
  std::string name;
  std::string first_name;
  Picture picture;
  SpriteRef pictureSprite;  // not part of the JSON; filled when the picture is loaded
};

struct FBFriendsDataModel {
  std::vector<FBFriendDataModel> data;
};

struct FBDeviceLoginDataModel {
  std::string code;
  std::string user_code;
  std::string verification_uri;
  int expires_in = 0;
  int interval = 0;
};

// The reply of a device-login status poll once the player confirmed.
struct FBDeviceLoginStatusDataModel {
  std::string access_token;
  int expires_in = 0;
};

// The reply of a logout (DELETE /me/permissions): {"success": true}.
struct FBSuccessDataModel {
  bool success = false;
};

// A Graph error reply: {"error": {"message", "type", "code", "error_subcode"}}.
struct FBErrorDataModel {
  std::string message;
  std::string type;
  int code = 0;
  int error_subcode = 0;
};

// Decode a JSON value into a record; false when it is not a JSON object.
bool FromGraphJson(const nlohmann::json& j, FBMeDataModel& out);
bool FromGraphJson(const nlohmann::json& j, FBFriendDataModel& out);
bool FromGraphJson(const nlohmann::json& j, FBFriendsDataModel& out);
bool FromGraphJson(const nlohmann::json& j, FBDeviceLoginDataModel& out);
bool FromGraphJson(const nlohmann::json& j, FBDeviceLoginStatusDataModel& out);
bool FromGraphJson(const nlohmann::json& j, FBSuccessDataModel& out);
// The "error" object of a reply body, or none.
std::optional<FBErrorDataModel> GraphError(const std::string& body);
