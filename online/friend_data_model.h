#pragma once
// A row of the backend's "Friends" table: one friend of one player. The
// server writes these rows; the game only reads them.
#include <string>

struct FriendDataModel {
  std::string userId;      // backend id of the owning player
  std::string facebookId;  // Facebook id of the owning player
  std::string facebookFriendId;
  std::string facebookFriendName;
  std::string testData;
};
