#pragma once
// A game-over label whose number counts up smoothly when its value rises
// while the panel is shown: the rise is spread over 60 frames (the step is the
// difference / 60, truncated) and stops exactly on the new value. A fall, or a
// rise too small for a step, leaves the shown number where it was until the
// next enabling. Disabling clears the counting, so the next enabling shows
// the value at once.
#include <string>

#include "ui/display_widget.h"

class CountingLabel : public DisplayWidget {
 public:
  static constexpr int kCountFrames = 60;

  std::string label;     // the last text shown
  int currentScore = 0;  // the value shown
  int targetScore = 0;   // the value to reach; 0 or less: none set
  int scoreStep = 0;     // points added a frame

  // Reads the value afresh when no target is set, then shows it.
  void SetLabel() override;
  // A new value to count to from the shown one.
  void CountTo(int newValue);

  void Update() override;
  void OnDisable() override;

 protected:
  // The manager's current value; false (and nothing to show) when the
  // manager is missing.
  virtual bool ReadValue(int& value) = 0;
  // Whether the number is shown at all.
  virtual bool Visible() { return true; }
  virtual const char* Prefix() const = 0;
};
