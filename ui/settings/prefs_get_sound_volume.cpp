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
    if (PlayerScene* scene = PlayerScene::Instance(); scene && scene->GetTestMode()) defaultVolume = 0;
    settings::StoreFloat(keyName, defaultVolume);
    volume = defaultVolume;
  }
  SetVolume(volume);
  zw::Slider* sliders[2] = {settingsSoundSlider.Get(), pauseSoundSlider.Get()};
  for (int i = 0; i < 2; ++i) {
    if (!sliders[i]) continue;
    sliders[i]->onChange.Add(this, &PrefsGetSoundVolume::OnSliderChange);
    subscribed_[i] = sliders[i];
  }
}

void PrefsGetSoundVolume::OnDestroy() {
  for (auto& s : subscribed_)
    if (zw::Slider* slider = s.Get()) slider->onChange.Remove(this, &PrefsGetSoundVolume::OnSliderChange);
}

void PrefsGetSoundVolume::SetVolume(float val) { settings::ApplyMasterVolume(val); }

void PrefsGetSoundVolume::OnSliderChange(float value) {
  const zw::Slider* reporting = zw::Slider::current();
  SetVolume(reporting ? reporting->value() : value);
}

ZW_REGISTER_COMPONENT(PrefsGetSoundVolume);
