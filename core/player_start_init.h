#pragma once
// Start-up settings: frame rate and vertical sync when it wakes up; screen
// orientation and full screen, the run count and the version analytics
// events when it first starts.
#include <string>

#include "engine/component.h"
#include "engine/registry.h"

class PlayerStartInit : public zw::Component {
 public:
  static inline const std::string keyRunCount = "RunCount";
  static constexpr int kTargetFrameRate = 60;

  // The run count of this run, set at start.
  int runCount = 0;

  // The stored run count, or 1 when none is stored yet.
  static int RunCount();

  void Awake() override;
  void Start() override;

 private:
  void SetScreen();
  void CountRun();
  void SendVersionEvents();
};
