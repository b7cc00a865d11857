#pragma once
// On the music player: plays the music at the stored "MusicVolume" (1 on
// the first run, then stored), and follows the settings menu's music slider
// at once while it moves (the slider's own component stores the value).
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"
#include "engine/ui/slider.h"

class PrefsGetMusicVolume : public zw::Component {
 public:
  float defaultVolume = 1;
  zw::Handle<zw::Slider> settingsMusicSlider;
  std::string keyName = "MusicVolume";

  void SetVolume(float val);
  void OnSliderChange(float value);

  void Start() override;
  void OnDestroy() override { subscriptions_.Clear(); }

  static void Reflect(zw::FieldBuilder<PrefsGetMusicVolume>& f) {
    f.Field("defaultVolume", &PrefsGetMusicVolume::defaultVolume)
        .Field("settingsMusicSlider", &PrefsGetMusicVolume::settingsMusicSlider);
  }

 private:
  zw::Handle<zw::AudioSource> audioSource_;
  zw::Subscriptions subscriptions_;
};
