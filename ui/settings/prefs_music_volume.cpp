/*
 * Ties a slider to the stored music volume: Awake loads the value into it, and later changes are
 * written back.
 */
#include "ui/settings/prefs_music_volume.h"

#include "engine/game_object.h"
#include "engine/prefs.h"
#include "ui/settings/settings_keys.h"

void PrefsMusicVolume::Awake() {
  zw::Slider* slider = gameObject().GetComponent<zw::Slider>();
  mSlider_ = slider;
  if (!slider) return;
  // Set before listening starts, so loading the value does not reach OnSliderChange and get stored
  // again.
  slider->SetValue(zw::Prefs::Get().GetFloat(keyName, 0.0f), false);
  subscriptions_.Listen(slider, slider->onChange, this, &PrefsMusicVolume::OnSliderChange);
}

void PrefsMusicVolume::OnSliderChange(float value) {
  const zw::Slider* reporting = zw::Slider::current();
  settings::StoreFloat(keyName, reporting ? reporting->value() : value);
}

ZW_REGISTER_COMPONENT(PrefsMusicVolume);
