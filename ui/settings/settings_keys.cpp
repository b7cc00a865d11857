/*
 * Applying and storing are separate steps: neither function here calls the other.
 */
#include "ui/settings/settings_keys.h"

#include "engine/audio/audio.h"
#include "engine/prefs.h"

namespace settings {

void ApplyMasterVolume(float volume) {
  if (zw::Audio* audio = zw::Audio::Current()) audio->SetMasterVolume(volume);
}

void StoreFloat(const std::string& key, float value) {
  zw::Prefs& prefs = zw::Prefs::Get();
  // Set before Save, or this save would miss the new value.
  prefs.SetFloat(key, value);
  prefs.Save();
}

}  // namespace settings
