#pragma once
// On a sound slider (settings and pause menus): shows the stored
// "SoundVolume" each time it is shown (0 before the first store) and, while
// shown, applies and stores every change at once.
#include <string>

#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"
#include "engine/ui/slider.h"

class PrefsSetSoundVolume : public zw::Component {
 public:
  std::string keyName = "SoundVolume";
  bool registered = false;

  void SetSlider();
  void RegisterCallBacks();
  void UnRegisterCallBacks();
  void OnSliderChange(float value);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { UnRegisterCallBacks(); }

 private:
  zw::Handle<zw::Slider> mSlider_;
  zw::Subscriptions subscriptions_;
  bool started_ = false;
};
