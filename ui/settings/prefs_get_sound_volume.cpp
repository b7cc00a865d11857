/*
 * Applies the master volume in steps: zero in Awake, the stored or default value in Start, then
 * whatever a slider reports. Slider changes are only applied here, not stored.
 */
#include "ui/settings/prefs_get_sound_volume.h"

#include "core/player_scene.h"
#include "engine/prefs.h"
#include "ui/settings/settings_keys.h"

void PrefsGetSoundVolume::Awake() {
  // Nothing is heard before the stored volume applies.
  SetVolume(0);
}

void PrefsGetSoundVolume::Start() {
  zw::Prefs& prefs = zw::Prefs::Get();
  float volume = 0;
  if (prefs.HasKey(keyName)) {
    volume = prefs.GetFloat(keyName, defaultVolume);
  } else {
    // Replaces the default before it is stored, so a first run in test mode leaves 0 under the key
    // and later runs read that 0.
    if (PlayerScene* scene = PlayerScene::Instance(); scene && scene->GetTestMode()) defaultVolume = 0;
    settings::StoreFloat(keyName, defaultVolume);
    volume = defaultVolume;
  }
  SetVolume(volume);
  // Either slider may be absent; those present share one handler.
  for (zw::Slider* slider : {settingsSoundSlider.Get(), pauseSoundSlider.Get()})
    if (slider) subscriptions_.Listen(slider, slider->onChange, this, &PrefsGetSoundVolume::OnSliderChange);
}

void PrefsGetSoundVolume::SetVolume(float val) { settings::ApplyMasterVolume(val); }

void PrefsGetSoundVolume::OnSliderChange(float value) {
  const zw::Slider* reporting = zw::Slider::current();
  SetVolume(reporting ? reporting->value() : value);
}

ZW_REGISTER_COMPONENT(PrefsGetSoundVolume);
