#pragma once
// The rate-and-review answers. The player's answer to a prompt is stored
// under "RatedAndReviewed" and decides which prompts may come back:
//
//   stored          scene-started prompt   game-complete prompt
//   absent or 0     yes                    yes
//   -1              no                     yes
//   -2              no                     no
//   1 and above     no                     no   (a rating was given)
//   -3 and below    yes                    yes
//
// The scene-started prompt is due once level 1 of the scene has been won,
// the game-complete prompt once level 9 of scene 4 has. A top rating (5 or
// more) opens the game's store page through the platform's link handler,
// except on a TV box. Every answer raises onChange.
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/handle.h"
#include "engine/registry.h"

class PlayerRateAndReview : public zw::Component {
 public:
  static constexpr int kLastScene = 4;
  static constexpr int kLastLevel = 9;

  std::string keyRatedAndReviewed = "RatedAndReviewed";
  // The game's store page (a deployment setting); only http(s) links open.
  std::string storePageUrl = "https://play.google.com/store/apps/details?id=com.zabberwick.game";
  zw::Event<> onChange;

  static PlayerRateAndReview* Instance() { return instance_.Get(); }

  bool ShowRateAndReviewPage_SceneStarted(int scene);
  bool ShowRateAndReviewPage_GameComplete();
  void LaunchRateAndReview(int reviewRating);

  void Awake() override;

  static void Reflect(zw::FieldBuilder<PlayerRateAndReview>& f) {
    f.Field("storePageUrl", &PlayerRateAndReview::storePageUrl);
  }

 private:
  static zw::Handle<PlayerRateAndReview> instance_;
};
