#include "ui/game_over/game_over_celebration.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/audio/audio_source.h"
#include "gameplay/game_sounds.h"
#include "scoring/player_score.h"
#include "ui/hud/label_stars.h"

namespace {
constexpr float kPopSeconds = 0.3f;
constexpr float kRecordFlashSeconds = 2.4f;
}  // namespace

float GameOverCelebration::PopScale(float t) {
  if (t < 0 || t >= kPopSeconds) return 1;
  // Up to 1.35 in the first third, back to 1 with a small overshoot.
  const float u = t / kPopSeconds;
  return 1 + 0.35f * std::sin(u * 3.14159f) * (1 - u * 0.5f);
}

void GameOverCelebration::OnEnable() {
  time_ = 0;
  lit_ = 0;
  running_ = false;
  PlayerScore* ps = PlayerScore::Instance();
  earned_ = ps ? std::clamp(ps->GetLastStarRating(), 0, 3) : 0;
  zw::GameObject& self = gameObject();
  zw::GameObject* starsObject = self.Find(starsLabel);
  zw::GameObject* recordObject = self.Find(newRecord);
  stars_ = starsObject ? starsObject->GetComponent<zw::Label>() : nullptr;
  record_ = recordObject ? recordObject->GetComponent<zw::Label>() : nullptr;
  if (earned_ <= 0) return;  // a lost game: the rating label shows as it is
  running_ = true;
  if (zw::GameObject* c = self.Find(confetti))
    if (auto* shower = c->GetComponent<zw::Confetti>()) shower->Burst();
  if (zw::Label* label = stars_.Get()) label->SetText(LabelStars::StarsText(0, false));
}

void GameOverCelebration::OnDisable() {
  running_ = false;
  if (zw::Label* label = stars_.Get()) label->gameObject().transform().SetLocalScale({1, 1, 1});
  if (zw::Label* label = record_.Get()) label->gameObject().transform().SetLocalScale({1, 1, 1});
}

void GameOverCelebration::Pop(zw::GameObject* object, float since) {
  if (!object) return;
  const float s = PopScale(since);
  object->transform().SetLocalScale({s, s, 1});
}

void GameOverCelebration::Update() {
  if (!running_) return;
  time_ += zw::Time::Get().unscaledDeltaTime();
  // Star n lights with the n-th chime.
  const float first = GameSounds::kFirstChimeDelay, gap = GameSounds::kChimeInterval;
  const int due = std::clamp(static_cast<int>(std::floor((time_ - first) / gap)) + 1, 0, earned_);
  zw::Label* label = stars_.Get();
  lit_ = due;
  // Set every frame until all are lit: the rating label rewrites itself when the score changes.
  if (label && time_ <= first + gap * static_cast<float>(earned_)) label->SetText(LabelStars::StarsText(lit_, false));
  const float sinceLast = lit_ > 0 ? time_ - first - gap * static_cast<float>(lit_ - 1) : -1;
  if (label) Pop(&label->gameObject(), sinceLast);
  // A new record flashes after the last star: it beats and blinks for a while.
  const float recordStart = first + gap * static_cast<float>(earned_);
  if (zw::Label* record = record_.Get()) {
    const float t = time_ - recordStart;
    const bool flashing = t >= 0 && t < kRecordFlashSeconds;
    const float beat = flashing ? 1 + 0.12f * std::max(0.0f, std::sin(t * 9.0f)) : 1;
    record->gameObject().transform().SetLocalScale({beat, beat, 1});
    record->alpha = flashing ? 0.55f + 0.45f * std::abs(std::cos(t * 4.5f)) : 1;
  }
  if (lit_ >= earned_ && time_ > recordStart + kRecordFlashSeconds) running_ = false;
}

ZW_REGISTER_COMPONENT(GameOverCelebration);
