#pragma once
// A row of the backend's "AllTimeHighscores" table: one player's best score
// for one scene and level. The backend's own system fields (id, timestamps,
// version...) are not kept: the game never reads them.
#include <string>

struct HighscoreDataModel {
  int revision = 1;        // row format revision; the client always sends 1
  int scene = 0;
  int level = 0;
  int score = 0;
  std::string userId;      // filled in by the server; the client sends it empty
  std::string facebookId;  // owner's Facebook user id
  std::string changeId;    // 10-character integrity tag over facebookId, scene, level, score
  std::string testData = "false";
};
