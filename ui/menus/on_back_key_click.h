#pragma once
// Clicks the Button on its own object when the back key goes down while the
// button is shown and enabled: the Back button of a page, the pause button
// of the play panel, the resume button of the pause panel. A button shown in
// the frame of the press does not take it (ui/back_key.h), nor one beneath a
// modal box.
#include "engine/component.h"
#include "engine/registry.h"
#include "ui/back_key.h"

class OnBackKeyClick : public zw::Component {
 public:
  void OnEnable() override { backKey_.Arm(); }
  void Update() override;

 private:
  ui_back_key::Gate backKey_;
};
