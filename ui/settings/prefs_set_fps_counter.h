#pragma once
// On the frame-counter toggle: shows the stored "FPSCounter" each time it
// is shown, and on a change stores it (saving at once) and switches the
// scene manager's counter at once.
#include <string>

#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"
#include "engine/ui/toggle.h"

class PrefsSetFPSCounter : public zw::Component {
 public:
  std::string keyName = "FPSCounter";
  bool started = false;

  void SetState();
  void OnStateChange(bool value);

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override { subscriptions_.Clear(); }

 private:
  zw::Handle<zw::Toggle> toggle_;
  zw::Subscriptions subscriptions_;
};
