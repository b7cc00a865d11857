#pragma once
// A plain "Play" button for the main scene: a click hides the button, shows
// "Panel - Loading" (in place of "Panel - Start") below the interface camera
// and loads the playable scene asynchronously.
#include "engine/registry.h"
#include "common/click_handler.h"

class OnClickPlayScene : public ClickHandler {
 public:
  int scene = 1;

  void OnClick() override;

  static void Reflect(zw::FieldBuilder<OnClickPlayScene>& f) { f.Field("scene", &OnClickPlayScene::scene); }
};
