/*
 * Sets the volume of the audio source on its own object, first from the preferences and then from
 * slider events. It writes the preference only when the key is absent.
 */
#include "ui/settings/prefs_get_music_volume.h"

#include "engine/game_object.h"
#include "engine/prefs.h"
#include "ui/settings/settings_keys.h"

void PrefsGetMusicVolume::Start() {
  audioSource_ = gameObject().GetComponent<zw::AudioSource>();
  zw::Prefs& prefs = zw::Prefs::Get();
  float volume = defaultVolume;
  // Storing the default gives PrefsMusicVolume a value to read in place of its fallback of 0.
  if (prefs.HasKey(keyName))
    volume = prefs.GetFloat(keyName, defaultVolume);
  else
    settings::StoreFloat(keyName, defaultVolume);
  SetVolume(volume);
  if (zw::Slider* slider = settingsMusicSlider.Get())
    subscriptions_.Listen(slider, slider->onChange, this, &PrefsGetMusicVolume::OnSliderChange);
}

void PrefsGetMusicVolume::SetVolume(float val) {
  if (zw::AudioSource* source = audioSource_.Get()) source->SetVolume(val);
}

void PrefsGetMusicVolume::OnSliderChange(float value) {
  // The slider now reporting is asked for its value; the argument serves when there is none.
  const zw::Slider* reporting = zw::Slider::current();
  SetVolume(reporting ? reporting->value() : value);
}

ZW_REGISTER_COMPONENT(PrefsGetMusicVolume);
