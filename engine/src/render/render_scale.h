#pragma once
// The scale the 3D picture is drawn at (a share of the screen's width and
// height, 0.5 to 1), chosen so that the frames keep their time. A software
// renderer's cost grows with the pixels shaded, so drawing fewer of them and
// stretching the picture over the screen (the interface stays at full
// resolution) holds the frame rate on a slow processor: a steady frame rate
// before a sharper picture.
//
// It starts from a short measured warm-up (the scene of the first game
// played drawn at two scales, ten frames into it, before any throw) and is
// then adjusted only when play stops (a game over, a pause,
// a menu), never in the middle of a game, from the intervals between the
// frames shown while it was played.
#include <vector>

namespace zw {

class RenderScaleGovernor {
 public:
  static constexpr float kMin = 0.5f;
  static constexpr float kMax = 1.0f;
  // The scales it moves between, largest first.
  static constexpr float kSteps[] = {1.0f, 0.9f, 0.8f, 0.75f, 0.7f, 0.6f, 0.5f};
  // The time the warm-up leaves the 3D picture in a 16.7 ms frame: the rest
  // goes to the game, the interface and showing the frame.
  static constexpr double kWarmUpTargetMs = 11.0;
  // Play frames needed before a level's intervals count.
  static constexpr int kMinPlayFrames = 120;

  // The smallest scale it may choose (a fixed one is not bound by it): the
  // 3D picture keeps at least kMinRows rows on the screen's shorter side,
  // so 1280x720 stays at 0.75 or more and 1920x1080 may go down to 0.5.
  static constexpr int kMinRows = 540;
  void SetScreen(int width, int height);
  // A fixed scale (clamped to kMin..kMax): the warm-up and adjustments leave it.
  void Fix(float scale);
  bool fixed() const { return fixed_; }
  float scale() const { return scale_; }
  // The warm-up asks for these two drawings of the start scene.
  bool warmedUp() const { return fixed_ || warmedUp_; }
  // Times of one whole drawing of the scene at scale 1 and at 0.5, of the
  // anti-aliasing pass (0: none asked for) and of the plain stretch onto
  // the screen: picks the largest step whose estimated time (a fixed part
  // plus one growing with the pixels, plus the pass it takes) fits
  // kWarmUpTargetMs, or the cheapest when none does. Anti-aliasing stays on only when that step
  // is at least kMinScaleWithAntiAlias; otherwise it is left off (a steady
  // frame rate before smoother edges) and the step is picked without it.
  // Without a measured pass (0) anti-aliasing is left as asked.
  void FromWarmUp(double msAtFull, double msAtHalf, double msAntiAlias = 0, double msUpscale = 0);
  static constexpr float kMinScaleWithAntiAlias = 0.75f;
  // False when the warm-up found no room for anti-aliasing.
  bool antiAlias() const { return antiAlias_; }
  // One interval between two frames shown in play.
  void AddPlayInterval(double ms);
  // Play stopped: with enough frames, when more than one interval in twenty
  // went over the budget, anti-aliasing off or else one step smaller; one step larger (never back up
  // to a step it had to leave) when the 99th percentile left a third of
  // the budget unused. True when the scale changed.
  bool EndOfPlay();

 private:
  static constexpr int kStepCount = static_cast<int>(sizeof(kSteps) / sizeof(kSteps[0]));
  bool fixed_ = false;
  bool warmedUp_ = false;
  float scale_ = 1.0f;
  bool antiAlias_ = true;
  int step_ = 0;
  int highestAllowed_ = 0;  // the largest step not yet found too slow
  int lowestAllowed_ = kStepCount - 1;  // the smallest step the screen allows
  std::vector<double> intervals_;
};

}  // namespace zw
