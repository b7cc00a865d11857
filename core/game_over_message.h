#pragma once
// The closing message after the last scene: hides the start panel, shows the
// loading panel without its bar, shows the message in the title label after
// delayUntilMessage seconds, keeps it for messageDuration seconds, then
// restores the title, shows the bar and loads sceneToLoadAfterMessage.
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/ui/label.h"

class GameOverMessage : public zw::Component {
 public:
  float delayUntilMessage = 2.0f;
  float messageDuration = 7.5f;
  int sceneToLoadAfterMessage = 0;

  void Start() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<GameOverMessage>& f) {
    f.Field("delayUntilMessage", &GameOverMessage::delayUntilMessage)
        .Field("messageDuration", &GameOverMessage::messageDuration)
        .Field("sceneToLoadAfterMessage", &GameOverMessage::sceneToLoadAfterMessage)
        .Field("messageText", &GameOverMessage::messageText_);
  }

 private:
  enum class Phase { Waiting, Showing, Done };

  std::string messageText_ = "Well done!\n\nAll levels\ncompleted\n\nThanks\nfor playing!";
  std::string originalText_;
  Phase phase_ = Phase::Waiting;
  zw::Handle<zw::GameObject> uiCamera_;
  zw::Handle<zw::GameObject> panelStart_;
  zw::Handle<zw::GameObject> panelLoading_;
  zw::Handle<zw::GameObject> progressLoading_;
  zw::Handle<zw::Label> titleLabel_;
};
