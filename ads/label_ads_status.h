#pragma once
// Small diagnostic labels: each shows one network's letter while it has an ad
// ready ("G", "K", "V"), nothing otherwise, and the letter with "E" when the
// answer cannot be had (no ads manager, or the network failed to answer).
// Set when they start and each time they are shown again.
#include "ui/label_widget.h"

class PlayerAds;

class LabelAdsStatus : public LabelWidget {
 public:
  void SetLabel() override;

 protected:
  virtual const char* Letter() const = 0;
  virtual bool Ready(const PlayerAds& ads) const = 0;
};

class LabelGoogleAdsStatus : public LabelAdsStatus {
 protected:
  const char* Letter() const override { return "G"; }
  bool Ready(const PlayerAds& ads) const override;
};

class LabelKorvidAdsStatus : public LabelAdsStatus {
 protected:
  const char* Letter() const override { return "K"; }
  bool Ready(const PlayerAds& ads) const override;
};

class LabelVungleAdsStatus : public LabelAdsStatus {
 protected:
  const char* Letter() const override { return "V"; }
  bool Ready(const PlayerAds& ads) const override;
};

// The ad unit id label: shows nothing (the ids are deployment settings, not
// for the screen).
class LabelGoogleAdsID : public LabelWidget {
 public:
  void SetLabel() override { ShowText(""); }
};
