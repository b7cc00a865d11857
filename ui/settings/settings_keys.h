#pragma once
// The preference keys of the settings and their first-run defaults.
#include <string>

namespace settings {

inline const std::string kMusicVolumeKey = "MusicVolume";
inline const std::string kSoundVolumeKey = "SoundVolume";
inline const std::string kFpsCounterKey = "FPSCounter";

// Applies a sound volume as the master volume of everything heard (the
// interface clicks included); nothing without an audio module.
void ApplyMasterVolume(float volume);

// Writes a float setting and saves the store at once.
void StoreFloat(const std::string& key, float value);

}  // namespace settings
