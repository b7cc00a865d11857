/*
 * Decides from the stored answer and the star ratings whether a review prompt is due, and records
 * new answers. The two Show methods only read; LaunchRateAndReview writes the answer, may open the
 * store page and then notifies listeners, who can ask the Show methods again.
 */
#include "ui/rate/player_rate_and_review.h"

#include <optional>

#include "core/player_config.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "scoring/player_score.h"

zw::Handle<PlayerRateAndReview> PlayerRateAndReview::instance_;

namespace {

// Level `level` of `scene` has been won (at least one star).
bool Won(int scene, int level) {
  PlayerScore* ps = PlayerScore::Instance();
  // Ratings of 0 and -1 both count as not won, and without a PlayerScore no prompt is due.
  return ps && ps->GetHighStarRatingForLevel(scene, level) > 0;
}

}  // namespace

void PlayerRateAndReview::Awake() { instance_ = this; }

bool PlayerRateAndReview::ShowRateAndReviewPage_SceneStarted(int scene) {
  zw::Prefs& prefs = zw::Prefs::Get();
  if (prefs.HasKey(keyRatedAndReviewed)) {
    const int answer = prefs.GetInt(keyRatedAndReviewed);
    if (answer > 0 || answer == -1 || answer == -2) return false;
  }
  return Won(scene, 1);
}

bool PlayerRateAndReview::ShowRateAndReviewPage_GameComplete() {
  zw::Prefs& prefs = zw::Prefs::Get();
  if (prefs.HasKey(keyRatedAndReviewed)) {
    const int answer = prefs.GetInt(keyRatedAndReviewed);
    // Unlike the scene-started test, -1 is let through here.
    if (answer > 0 || answer == -2) return false;
  }
  return Won(kLastScene, kLastLevel);
}

void PlayerRateAndReview::LaunchRateAndReview(int reviewRating) {
  zw::Prefs& prefs = zw::Prefs::Get();
  prefs.SetInt(keyRatedAndReviewed, reviewRating);
  prefs.Save();
  zw::log::Info("PlayerRateAndReview::LaunchRateAndReview, reviewRating = " + std::to_string(reviewRating));
  if (reviewRating > 4) {
    const PlayerConfig* config = PlayerConfig::Instance();
    // The platform is asked directly when no PlayerConfig exists.
    const bool tv = config ? config->IsAndroidTV() : zw::Platform::Get().IsAndroidTV();
    if (!tv) zw::Platform::Get().OpenURL(storePageUrl);
  }
  // Raised after the answer is stored, because RateAndReviewMessage reads it back while handling
  // the event.
  onChange.Raise();
}

ZW_REGISTER_COMPONENT(PlayerRateAndReview);
