/*
 * Drives two scale pulses through ScalePulse. The help button's runs for a limited time after
 * StartAnimation finds its level current and without a star; the play button's runs as long as the
 * button is enabled. Both record the target's resting scale in Start, and Update does nothing
 * before that.
 */
#include "ui/help/button_help_animate.h"

#include "core/player_scene.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/lookup.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"

namespace {
void SetActive(const zw::Handle<zw::GameObject>& o, bool active) {
  if (zw::GameObject* g = o.Get()) g->SetActive(active);
}
}  // namespace

void ButtonHelpAnimate::Start() {
  mStarted = true;
  if (!tweenTarget.Get()) tweenTarget = &gameObject();
  // Taken before any pulse, so that each tween multiplies the resting size and the changes never
  // add up.
  pulse.mScale = tweenTarget->transform().localScale();
  StartAnimation();
}

void ButtonHelpAnimate::StartAnimation() {
  PlayerScene* scene = PlayerScene::Instance();
  PlayerLevel* level = PlayerLevel::Instance();
  PlayerScore* score = PlayerScore::Instance();
  const bool due = scene && level && score && scene->GetScene() == kScene && level->GetLevel() == kLevel &&
                   score->GetHighStarRatingForLevel() <= 0;
  if (!due) {
    SetActive(helpInstructions, false);
    return;
  }
  pulse.mInflate = false;
  // Zero makes the next Update begin growing at once instead of waiting a cycle.
  pulse.nextCycle = 0;
  endAnimation = animationDuration;
  SetActive(helpInstructions, true);
}

void ButtonHelpAnimate::Update() {
  zw::GameObject* target = tweenTarget.Get();
  if (!mStarted || endAnimation <= 0 || !target) return;
  const float dt = zw::Time::Get().deltaTime();
  endAnimation -= dt;
  // Zero or less is also the idle state tested above, so this closing tween begins only once per
  // run.
  if (endAnimation <= 0) {
    zw::TweenScale::Begin(*target, pulse.mScale * normal, pulse.cycleDuration);
    SetActive(helpInstructions, false);
    return;
  }
  pulse.Step(*target, dt);
}

void ButtonPlayAnimate::Start() {
  mStarted = true;
  if (!tweenTarget.Get()) tweenTarget = &gameObject();
  pulse.mScale = tweenTarget->transform().localScale();
}

void ButtonPlayAnimate::Update() {
  zw::GameObject* target = tweenTarget.Get();
  if (!mStarted || !target) return;
  // Leaving before Step keeps nextCycle as it is, so the pulse resumes where its countdown stood.
  if (const zw::Button* button = zw::FindButton(gameObject()); button && !button->isEnabled) return;
  pulse.Step(*target, zw::Time::Get().deltaTime());
}

ZW_REGISTER_COMPONENT(ButtonHelpAnimate);
ZW_REGISTER_COMPONENT(ButtonPlayAnimate);
