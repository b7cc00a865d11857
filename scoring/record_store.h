#pragma once
// The per-scene, per-level records in the preferences store: their keys, and
// reads that treat a damaged entry as missing.
//
// Keys are a prefix, the scene, "_" and the level, both in decimal without
// leading zeros ("HighScoreV2_2_3"). Values are ints. The older "HighScore_"
// and "MaxScore_" forms are only ever read: values of 100 or less were kept
// in hundreds of points.
#include <optional>
#include <string>
#include <string_view>

namespace records {

inline constexpr std::string_view kHighScore = "HighScoreV2_";
inline constexpr std::string_view kHighScoreOlder = "HighScore_";
inline constexpr std::string_view kMaxScore = "MaxScoreV2_";
inline constexpr std::string_view kMaxScoreOlder = "MaxScore_";
inline constexpr std::string_view kPlayCount = "PlayCount_";

std::string Key(std::string_view prefix, int scene, int level);

// The int stored under key; nullopt when the key is absent or holds a value
// of another kind (logged once per key, and left untouched).
std::optional<int> ReadInt(const std::string& key);

// Points from an older-form value: 100 or less means hundreds of points.
int FromOlderForm(int value);

// The new-form value when present, else the converted older-form value.
std::optional<int> ReadWithOlderForm(std::string_view prefix, std::string_view olderPrefix, int scene,
                                     int level);

// Writes an int and saves the store at once.
void WriteInt(const std::string& key, int value);

}  // namespace records
