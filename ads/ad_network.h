#pragma once
// What the ads manager needs of a network part, the piece that drives one ad
// network's SDK. A part is owned by the manager and called on the main thread
// only; it answers with AdNetworkReport, which the manager turns into its
// request flags, so the game hears about it in its next frame.
#include <string>

enum class AdResult {
  Finished,  // shown to the end: the reward is due
  Skipped,   // closed early: no reward
  Failed,    // could not be shown: no reward
};

const char* AdResultName(AdResult result);

class AdNetworkReport {
 public:
  virtual ~AdNetworkReport() = default;
  // The ad that Play started has ended.
  virtual void AdEnded(AdResult result) = 0;
  // The part's initialised or ready answer changed.
  virtual void StatusChanged() = 0;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  // Starts the network's initialisation for the current scene and level.
  // report lives as long as the part. May throw; the manager catches it.
  virtual void Initialize(AdNetworkReport& report, int scene, int level) = 0;
  virtual bool Initialized() const = 0;
  // A rewarded ad can be shown now.
  virtual bool Ready() const = 0;
  // Shows the rewarded ad; its end comes through AdEnded, in this frame or
  // a later one. May throw; the manager catches it.
  virtual void Play(int scene, int level) = 0;
  // Called every frame with the current scene and level, for the network's
  // own analytics.
  virtual void UpdateAnalytics(int scene, int level) {}
  // Called every frame after the analytics: polls the SDK (or the ad shown).
  virtual void Step() {}
  // What the part has to say for the test-mode log label; "" when nothing.
  virtual std::string LogText() const { return ""; }
};
