/*
 * Start() finds the panels and blanks the title, then Update() counts down through the phases, one
 * change per frame at most. The handles may be empty, so each use checks its own and a missing
 * object skips only its part.
 */
#include "core/game_over_message.h"

#include "common/extensions.h"
#include "core/player_scene.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/world.h"

void GameOverMessage::Start() {
  uiCamera_ = gameObject().world().FindWithTag("UI_Camera");
  // Search() accepts null, so a missing camera or panel just leaves the handles below it empty.
  panelStart_ = Extensions::Search(uiCamera_.Get(), "Panel - Start");
  panelLoading_ = Extensions::Search(uiCamera_.Get(), "Panel - Loading");
  progressLoading_ = Extensions::Search(panelLoading_.Get(), "Progress - Loading");
  if (zw::GameObject* title = Extensions::Search(panelLoading_.Get(), "Label - Title"))
    titleLabel_ = title->GetComponent<zw::Label>();
  if (!titleLabel_.Get()) zw::log::Warning("GameOverMessage::Start, no 'Label - Title' below 'Panel - Loading'");

  if (zw::GameObject* o = panelStart_.Get()) o->SetActive(false);
  if (zw::GameObject* o = panelLoading_.Get()) o->SetActive(true);
  if (zw::GameObject* o = progressLoading_.Get()) o->SetActive(false);
  if (zw::Label* label = titleLabel_.Get()) {
    // Saved before blanking, since Update() puts this text back.
    originalText_ = label->text();
    label->SetText("");
  }
}

void GameOverMessage::Update() {
  const float dt = zw::Time::Get().deltaTime();
  switch (phase_) {
    case Phase::Waiting:
      // The field itself is the countdown. Overshoot is not carried over: with the defaults the
      // load starts after at least 2 + 7.5 = 9.5 seconds.
      delayUntilMessage -= dt;
      if (delayUntilMessage > 0) return;
      if (zw::Label* label = titleLabel_.Get()) label->SetText(messageText_);
      phase_ = Phase::Showing;
      return;
    case Phase::Showing:
      messageDuration -= dt;
      if (messageDuration > 0) return;
      // Leaving Showing here keeps the load from being requested again next frame.
      phase_ = Phase::Done;
      if (zw::Label* label = titleLabel_.Get()) label->SetText(originalText_);
      if (zw::GameObject* o = progressLoading_.Get()) o->SetActive(true);
      if (PlayerScene* manager = PlayerScene::Instance()) {
        manager->LoadSceneAsync(sceneToLoadAfterMessage);
      } else {
        zw::log::Warning("GameOverMessage::Update, PlayerScene.Instance == null");
      }
      return;
    case Phase::Done:
      return;
  }
}

ZW_REGISTER_COMPONENT(GameOverMessage);
