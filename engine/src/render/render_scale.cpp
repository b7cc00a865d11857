#include "render/render_scale.h"

#include <algorithm>

namespace zw {
namespace {
constexpr double kBudgetMs = 1000.0 / 60.0;
}  // namespace

void RenderScaleGovernor::SetScreen(int width, int height) {
  const int shorter = std::max(1, std::min(width, height));
  const float floor = static_cast<float>(kMinRows) / static_cast<float>(shorter);
  lowestAllowed_ = 0;
  while (lowestAllowed_ + 1 < kStepCount && kSteps[lowestAllowed_ + 1] >= floor - 1e-4f) ++lowestAllowed_;
  if (!fixed_ && step_ > lowestAllowed_) {
    step_ = lowestAllowed_;
    scale_ = kSteps[step_];
  }
}

void RenderScaleGovernor::Fix(float scale) {
  fixed_ = true;
  scale_ = std::clamp(scale, kMin, kMax);
}

void RenderScaleGovernor::FromWarmUp(double msAtFull, double msAtHalf, double msAntiAlias, double msUpscale) {
  warmedUp_ = true;
  if (fixed_) return;
  // t(s) = a + b s^2 through the two drawings (a half-scale drawing shades a
  // quarter of the pixels), plus the pass onto the screen: none at full
  // scale without anti-aliasing, the plain stretch below it, the smoothing
  // pass with anti-aliasing.
  const double b = std::max(0.0, (msAtFull - msAtHalf) * 4.0 / 3.0);
  const double a = std::max(0.0, msAtFull - b);
  const auto cost = [&](int i, bool smooth) {
    const double s = kSteps[i];
    const double pass = smooth ? msAntiAlias : (i == 0 ? 0.0 : msUpscale);
    return a + b * s * s + pass;
  };
  // The largest step that fits, else the cheapest.
  const auto pick = [&](bool smooth) {
    int cheapest = 0;
    for (int i = 0; i <= lowestAllowed_; ++i) {
      if (cost(i, smooth) <= kWarmUpTargetMs) return i;
      if (cost(i, smooth) < cost(cheapest, smooth)) cheapest = i;
    }
    return cheapest;
  };
  step_ = pick(msAntiAlias > 0);
  antiAlias_ = msAntiAlias <= 0 ||
               (kSteps[step_] >= kMinScaleWithAntiAlias && cost(step_, true) <= kWarmUpTargetMs);
  if (!antiAlias_) step_ = pick(false);
  scale_ = kSteps[step_];
  highestAllowed_ = 0;
  intervals_.clear();
}

void RenderScaleGovernor::AddPlayInterval(double ms) {
  if (fixed_ || ms <= 0) return;
  // A level plays for minutes at most: a bounded list, kept between levels.
  if (intervals_.size() < 20000) intervals_.push_back(ms);
}

bool RenderScaleGovernor::EndOfPlay() {
  if (fixed_ || static_cast<int>(intervals_.size()) < kMinPlayFrames) {
    intervals_.clear();
    return false;
  }
  std::sort(intervals_.begin(), intervals_.end());
  const auto at = [this](double q) { return intervals_[static_cast<size_t>(q * static_cast<double>(intervals_.size() - 1))]; };
  const double p95 = at(0.95), p99 = at(0.99);
  intervals_.clear();
  const int before = step_;
  if (p95 > kBudgetMs * 1.05 && antiAlias_) {
    // The smoothing pass costs more than a step of scale saves: it goes first.
    antiAlias_ = false;
    return true;
  }
  if (p95 > kBudgetMs * 1.05 && step_ + 1 <= lowestAllowed_) {
    highestAllowed_ = std::max(highestAllowed_, step_ + 1);
    ++step_;
  } else if (p99 < kBudgetMs * 0.66 && step_ > highestAllowed_) {
    --step_;
  }
  scale_ = kSteps[step_];
  return step_ != before;
}

}  // namespace zw
