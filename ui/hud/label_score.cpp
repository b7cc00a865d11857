#include "ui/hud/label_score.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"
#include "ui/text_append.h"

void LabelScore::Awake() {
  DisplayWidget::Awake();
  labelText.reserve(kTextCapacity);
}

void LabelScore::Start() {
  Resync();
  RegisterCallBacks();
  started = true;
}

void LabelScore::OnEnable() {
  if (started) Resync();
  RegisterCallBacks();
}

void LabelScore::Resync() {
  // The shown value and its target both start at the current score: a label
  // enabled again in the middle of a game (after a pause) shows the score
  // as it is rather than counting it away.
  if (PlayerScore* ps = playerScore_.Get()) score = ps->GetScore();
  scoreTarget = score;
  SetScoreLabel();
}

void LabelScore::AttachHandlers() {
  PlayerScore* ps = playerScore_.Get();
  Listen(ps, ps->onScoreChange, this, &LabelScore::OnScoreChange);
  // The state machine lives whenever the score keeper does; if it does not,
  // only the game-over switch is missing.
  if (PlayerState* state = playerState_.Get()) Listen(state, state->onGameOver, this, &LabelScore::OnGameOver);
}

void LabelScore::OnScoreChange(int newScore) { scoreTarget = newScore; }

void LabelScore::OnGameOver(bool won) {
  if (zw::GameObject* over = panelGameOver.Get()) over->SetActive(true);
  if (zw::GameObject* play = panelPlay.Get()) play->SetActive(false);
}

void LabelScore::Update() {
  if (score == scoreTarget) return;
  const float dt = zw::Time::Get().deltaTime();
  // 64-bit so that a far target cannot overflow the difference.
  const long long diff = static_cast<long long>(scoreTarget) - score;
  long long step;
  if (diff > 0) {
    step = std::min(diff, static_cast<long long>(std::ceil(kPointsPerSecond * dt)));
  } else {
    step = std::max(diff, static_cast<long long>(std::ceil(-kPointsPerSecond * dt)));
  }
  score = static_cast<int>(score + step);
  SetScoreLabel();
}

void LabelScore::SetScoreLabel() {
  labelText.clear();
  labelText.append("Score ");
  AppendInt(labelText, score);
  ShowText(labelText);
}

ZW_REGISTER_COMPONENT(LabelScore);
