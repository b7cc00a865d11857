/*
 * Polls the score keeper every frame instead of listening to its events, and derives two things
 * from it: a fill that glides and star marks that switch at once. Start must find the bar and the
 * marks before placing them. Update then compares with the last score and the lit count, so chimes
 * sound only on a rise.
 */
#include "ui/hud/score_progress.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "gameplay/game_sounds.h"
#include "gameplay/sound_cue.h"
#include "scoring/player_score.h"

void ScoreProgress::Start() {
  bar_ = gameObject().GetComponent<zw::ProgressBar>();
  for (int i = 0; i < 3; ++i) {
    const std::string name = "Star " + std::to_string(i + 1);
    for (const auto& c : gameObject().children())
      if (c->name() == name) marks_[i] = c->GetComponent<zw::Label>();
  }
  PlaceMarks();
  Light(0, false);
  if (zw::ProgressBar* bar = bar_.Get()) bar->SetValue(0);
}

void ScoreProgress::PlaceMarks() {
  const zw::ProgressBar* bar = bar_.Get();
  if (!bar) return;
  for (int i = 0; i < 3; ++i)
    if (zw::Label* mark = marks_[i].Get()) {
      // Centred over its share of the bar.
      mark->anchor = zw::Anchor::Left;
      mark->pivot = zw::Vec2(0.5f, 0.5f);
      // With a bar 200 wide the marks sit at 100, 160 and 200.
      mark->offset = zw::Vec2(bar->size.x * kStarShares[i], 0);
    }
}

void ScoreProgress::Light(int count, bool chime) {
  for (int i = 0; i < 3; ++i)
    if (zw::Label* mark = marks_[i].Get()) mark->color = i < count ? litColor : darkColor;
  // Needs the old lit_, so that is stored last. A jump from 0 to 2 plays one chime, the second
  // star's.
  if (chime && count > lit_) {
    zw::AudioSource& source = sound_cue::SourceOn(gameObject());
    source.SetClip(GameSounds::StarChime(count));
    source.SetVolume(chimeVolume);
    source.Play();
  }
  lit_ = count;
}

void ScoreProgress::Update() {
  PlayerScore* score = PlayerScore::Instance();
  zw::ProgressBar* bar = bar_.Get();
  if (!score || !bar) return;
  const int now = score->GetScore();
  const int max = score->GetMaxScore();
  const float target = max > 0 ? std::clamp(static_cast<float>(now) / static_cast<float>(max), 0.0f, 1.0f) : 0.0f;
  // A fall from 500 to 200 only glides down; a fall to zero or below empties the bar at once.
  const bool newGame = now < lastScore_ && now <= 0;
  lastScore_ = now;
  if (newGame) {
    shown_ = target;
    Light(0, false);
  }
  // The fill glides to the score (both ways: a wrong item costs points).
  const float step = fillRate * zw::Time::Get().unscaledDeltaTime();
  // The min and max stop the fill at the target: at rate 2.5, a 0.02 s frame moves it at most
  // 0.05.
  shown_ = shown_ < target ? std::min(shown_ + step, target) : std::max(shown_ - step, target);
  bar->SetValue(shown_);
  // The marks follow the star rule on the running score, not the glide.
  const int stars = max > 0 ? std::clamp(PlayerScore::StarRating(max, now), 0, 3) : 0;
  if (stars != lit_) Light(stars, stars > lit_);
}

ZW_REGISTER_COMPONENT(ScoreProgress);
