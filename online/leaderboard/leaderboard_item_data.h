#pragma once
// One player of the leaderboard as the list shows it.
#include <string>

struct LeaderboardItemData {
  std::string mFacebookId;  // the row's facebookId
  int mHighScore = 0;       // the row's score
  int mRank = 0;            // 1-based position among the rows kept
};
