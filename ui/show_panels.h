#pragma once
// Switches panels when the button on its object is clicked: the objects in
// `hide` are deactivated, then those in `show` activated (a panel's state
// setter runs as it is shown). Scenes pair it with the pause, resume and
// reset buttons.
//
//   { "type": "OnClickShowPanels", "show": ["UI Camera/Panel - Pause"],
//     "hide": ["UI Camera/Panel - Play"] }
#include <vector>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "ui/click_handler.h"

class OnClickShowPanels : public ClickHandler {
 public:
  std::vector<zw::Handle<zw::GameObject>> show;
  std::vector<zw::Handle<zw::GameObject>> hide;

  void OnClick() override;

  static void Reflect(zw::FieldBuilder<OnClickShowPanels>& f) {
    f.Field("show", &OnClickShowPanels::show).Field("hide", &OnClickShowPanels::hide);
  }
};
