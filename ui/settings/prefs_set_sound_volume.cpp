/*
 * Links a sound slider to the stored volume while its object is enabled. Each time it is shown the
 * slider is reloaded and then listened to, and hiding it ends the listening. A change is applied
 * to the master volume and stored.
 */
#include "ui/settings/prefs_set_sound_volume.h"

#include "engine/game_object.h"
#include "engine/prefs.h"
#include "ui/settings/settings_keys.h"

void PrefsSetSoundVolume::Awake() { mSlider_ = gameObject().GetComponent<zw::Slider>(); }

void PrefsSetSoundVolume::Start() {
  started_ = true;
  SetSlider();
  RegisterCallBacks();
}

void PrefsSetSoundVolume::OnEnable() {
  // The first enable is left to Start, which does the same two steps.
  if (!started_) return;
  SetSlider();
  RegisterCallBacks();
}

void PrefsSetSoundVolume::OnDisable() { UnRegisterCallBacks(); }

void PrefsSetSoundVolume::SetSlider() {
  // Read afresh on each showing, since the stored value may have changed meanwhile.
  if (zw::Slider* slider = mSlider_.Get()) slider->SetValue(zw::Prefs::Get().GetFloat(keyName, 0.0f), false);
}

void PrefsSetSoundVolume::RegisterCallBacks() {
  zw::Slider* slider = mSlider_.Get();
  // The flag keeps a second call from adding a second listener, which would handle each change
  // twice.
  if (registered || !slider) return;
  subscriptions_.Listen(slider, slider->onChange, this, &PrefsSetSoundVolume::OnSliderChange);
  registered = true;
}

void PrefsSetSoundVolume::UnRegisterCallBacks() {
  if (!registered) return;
  registered = false;
  subscriptions_.Clear();
}

void PrefsSetSoundVolume::OnSliderChange(float value) {
  const zw::Slider* reporting = zw::Slider::current();
  const float v = reporting ? reporting->value() : value;
  settings::ApplyMasterVolume(v);
  settings::StoreFloat(keyName, v);
}

ZW_REGISTER_COMPONENT(PrefsSetSoundVolume);
