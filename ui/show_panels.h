#pragma once
// Panel switching for scenes: the objects in `hide` are deactivated, then
// those in `show` activated (a panel's state setter runs as it is shown).
//
//   OnClickShowPanels   switches when the button on its object is clicked
//                       (paired with the pause, resume and reset buttons).
//   OnEnableShowPanels  switches whenever its object becomes enabled (a play
//                       panel hiding the start panel, say).
//
//   { "type": "OnClickShowPanels", "show": ["../Panel - Pause"], "hide": ["../Panel - Play"] }
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "common/click_handler.h"

using PanelList = std::vector<zw::Handle<zw::GameObject>>;

// Hides, then shows; objects already gone are skipped.
void SwitchPanels(const PanelList& show, const PanelList& hide);

class OnClickShowPanels : public ClickHandler {
 public:
  PanelList show;
  PanelList hide;

  void OnClick() override;

  static void Reflect(zw::FieldBuilder<OnClickShowPanels>& f) {
    f.Field("show", &OnClickShowPanels::show).Field("hide", &OnClickShowPanels::hide);
  }
};

class OnEnableShowPanels : public zw::Component {
 public:
  PanelList show;
  PanelList hide;

  void OnEnable() override;

  static void Reflect(zw::FieldBuilder<OnEnableShowPanels>& f) {
    f.Field("show", &OnEnableShowPanels::show).Field("hide", &OnEnableShowPanels::hide);
  }
};
