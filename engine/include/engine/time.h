#pragma once
// Frame time. deltaTime is the scaled time of the current frame (0 while the
// time scale is 0); real time keeps running. In fixed-frame-time mode every
// frame lasts exactly the given time, real time included, so runs repeat.
#include <cstdint>

namespace zw {

class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaxDeltaTime = 0.1f;  // longer frames are clamped

  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return kFixedDeltaTime; }
  float time() const { return static_cast<float>(time_); }  // scaled game time since start
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  double realtimeSinceStartup() const;
  int frameCount() const { return frameCount_; }
  bool fixedFrameMode() const { return fixedFrameTime_ > 0; }
  float fixedFrameTime() const { return fixedFrameTime_; }
  // Interpolation factor between the last two physics steps (0..1).
  float fixedStepAlpha() const { return fixedAlpha_; }

  // Engine side.
  void Reset(float fixedFrameTime);  // 0: real time
  void BeginFrame();
  // Takes the next fixed step from the accumulator, if one is due.
  bool TakeFixedStep();
  void EndFrame() { ++frameCount_; }
  // For tests: advance real time by hand in fixed-frame mode.
  void AdvanceRealtime(double seconds) { realOffset_ += seconds; }

  static Time& Get();
  static void SetCurrent(Time* t);

 private:
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  float timeScale_ = 1;
  int frameCount_ = 0;
  float fixedFrameTime_ = 0;
  double accumulator_ = 0;
  float fixedAlpha_ = 0;
  int stepsThisFrame_ = 0;
  double startReal_ = 0;
  double lastReal_ = 0;
  double simulatedReal_ = 0;
  double realOffset_ = 0;
};

}  // namespace zw
