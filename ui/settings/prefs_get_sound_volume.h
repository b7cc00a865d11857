#pragma once
// The master volume of everything heard, interface clicks included: silent
// until it starts, then the stored "SoundVolume" (on the first run 1, or 0
// in test mode, then stored). Follows the settings and pause menus' sound
// sliders at once while they move.
#include <string>

#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"
#include "engine/ui/slider.h"

class PrefsGetSoundVolume : public zw::Component {
 public:
  float defaultVolume = 1;
  zw::Handle<zw::Slider> settingsSoundSlider;
  zw::Handle<zw::Slider> pauseSoundSlider;
  std::string keyName = "SoundVolume";

  void SetVolume(float val);
  void OnSliderChange(float value);

  void Awake() override;
  void Start() override;
  void OnDestroy() override { subscriptions_.Clear(); }

  static void Reflect(zw::FieldBuilder<PrefsGetSoundVolume>& f) {
    f.Field("defaultVolume", &PrefsGetSoundVolume::defaultVolume)
        .Field("settingsSoundSlider", &PrefsGetSoundVolume::settingsSoundSlider)
        .Field("pauseSoundSlider", &PrefsGetSoundVolume::pauseSoundSlider);
  }

 private:
  zw::Subscriptions subscriptions_;
};
