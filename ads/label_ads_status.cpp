/*
 * Asks the ads manager whether one network has an ad ready and shows the answer. SetLabel holds
 * the shared steps and the error handling; the subclasses give the letter and the question.
 */
#include "ads/label_ads_status.h"

#include <exception>
#include <string>

#include "ads/player_ads.h"
#include "engine/registry.h"

void LabelAdsStatus::SetLabel() {
  // Set first, so a missing manager or a throw from Ready leaves it standing, as in "GE".
  std::string text = std::string(Letter()) + "E";
  try {
    if (const PlayerAds* ads = PlayerAds::Instance()) text = Ready(*ads) ? Letter() : "";
  } catch (const std::exception&) {
    // the letter and "E"
  } catch (...) {
  }
  ShowText(text);
}

bool LabelGoogleAdsStatus::Ready(const PlayerAds& ads) const { return ads.GoogleAdsReady(); }
bool LabelKorvidAdsStatus::Ready(const PlayerAds& ads) const { return ads.KorvidAdsReady(); }
bool LabelVungleAdsStatus::Ready(const PlayerAds& ads) const { return ads.VungleAdsReady(); }

ZW_REGISTER_COMPONENT(LabelGoogleAdsStatus);
ZW_REGISTER_COMPONENT(LabelKorvidAdsStatus);
ZW_REGISTER_COMPONENT(LabelVungleAdsStatus);
ZW_REGISTER_COMPONENT(LabelGoogleAdsID);
