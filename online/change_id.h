#pragma once
// The integrity tag of a high-score row: the first 10 characters of the
// Base64 of SHA-256 over facebookId, scene, level and score joined by three
// separator characters. Game and server must use the same separators.
#include <string>
#include <string_view>

// Used when the deployment settings name none.
inline constexpr std::string_view kDefaultChangeIdSeparators = "#_:";

// separators holds exactly three characters; others are a programmer's error.
std::string ChangeId(std::string_view facebookId, int scene, int level, int score,
                     std::string_view separators = kDefaultChangeIdSeparators);
