#pragma once
// On the settings menu's music slider: starts at the stored "MusicVolume"
// (0 before the music player first stored it) and stores every change,
// saving the store at once.
#include <string>

#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"
#include "engine/ui/slider.h"

class PrefsMusicVolume : public zw::Component {
 public:
  std::string keyName = "MusicVolume";

  void OnSliderChange(float value);

  void Awake() override;
  void OnDestroy() override { subscriptions_.Clear(); }

 private:
  zw::Handle<zw::Slider> mSlider_;
  zw::Subscriptions subscriptions_;
};
