#pragma once
// A scene button of the scene menu (or the way back to the main scene): a
// press loads its scene asynchronously (accepted once every 0.5 s) and
// shows the loading panel in place of the panels named in `hide`. Whether
// the button can be pressed is up to the LabelStarsScene below it.
#include "engine/registry.h"
#include "common/click_handler.h"
#include "ui/menus/debounce.h"
#include "ui/show_panels.h"

class OnClickSelectScene : public ClickHandler {
 public:
  static constexpr float kDebounceSeconds = 0.5f;

  int scene = 1;
  // A level to start once the scene is in (0: the scene's level menu).
  int level = 0;
  // Shown while the scene loads ("UI Camera/Panel - Loading"), and hidden.
  PanelList loading;
  PanelList hide;

  void OnClick() override;
  void Update() override { debounce_.Tick(); }

  static void Reflect(zw::FieldBuilder<OnClickSelectScene>& f) {
    f.Field("scene", &OnClickSelectScene::scene)
        .Field("level", &OnClickSelectScene::level)
        .Field("loading", &OnClickSelectScene::loading)
        .Field("hide", &OnClickSelectScene::hide);
  }

 private:
  Debounce debounce_;
};
