/*
 * Carries a game's score from the first hit to the saved record. IncreaseScore and DecreaseScore
 * share one time bonus and raise onScoreChange, while a level change or game reset puts the score
 * back to 0 through the subscriptions. GameOver saves the score, counts the play and passes the
 * result to PlayerState. Sums saturate at the int limits instead of wrapping.
 */
#include "scoring/player_score.h"

#include <algorithm>
#include <cstdint>

#include "core/player_scene.h"
#include "core/player_state.h"
#include "engine/log.h"
#include "scoring/highscore_table.h"
#include "scoring/player_level.h"
#include "scoring/safe_int.h"

zw::Handle<PlayerScore> PlayerScore::instance_;

namespace {

// Bonus points for an item's age: floor(max(timeLimit - age, 0) * maxTimeBonus)
// in single precision.
int TimeBonus(int timeLimit, int maxTimeBonus, float lifetime) {
  float seconds = static_cast<float>(timeLimit) - lifetime;
  if (!(seconds > 0.0f)) seconds = 0.0f;  // also catches NaN
  // With timeLimit 4 and maxTimeBonus 30, an age of 2.5 s leaves 1.5 s and gives 45 points; from 4
  // s on the bonus is 0.
  return scoring::FloorToInt(seconds * static_cast<float>(maxTimeBonus));
}

}  // namespace

// ---- managers ----------------------------------------------------------------

PlayerLevel* PlayerScore::playerLevel() { return playerLevel_.Get(); }
PlayerScene* PlayerScore::playerScene() { return playerScene_.Get(); }
PlayerState* PlayerScore::playerState() { return playerState_.Get(); }

// On false the out value is left untouched, so callers must test the result before using it.
bool PlayerScore::CurrentScene(int& scene) {
  PlayerScene* ps = playerScene();
  if (!ps) return false;
  scene = ps->GetScene();
  return true;
}

bool PlayerScore::CurrentLevel(int& level) {
  PlayerLevel* pl = playerLevel();
  if (!pl) return false;
  level = pl->GetLevel();
  return true;
}

bool PlayerScore::GetTestMode() {
  PlayerScene* ps = playerScene();
  return ps && ps->GetTestMode();
}

// ---- lifecycle and subscriptions ----------------------------------------------

void PlayerScore::Awake() { instance_ = this; }
void PlayerScore::OnEnable() { RegisterCallBacks(); }
// A second try, for managers that could not be found yet in OnEnable; once registered it does
// nothing.
void PlayerScore::Start() { RegisterCallBacks(); }
void PlayerScore::OnDisable() { UnRegisterCallBacks(); }
void PlayerScore::OnDestroy() { UnRegisterCallBacks(); }

void PlayerScore::RegisterCallBacks() {
  if (registered_) return;
  PlayerLevel* level = playerLevel();
  PlayerState* state = playerState();
  HighscoreTable* highscores = HighscoreTable::Instance();
  // All three or none: a partial subscription would clear the score on some
  // changes but not on others.
  if (!level || !state || !highscores) return;

  registered_ = true;
  subscriptions_.Listen(level, level->onLevelChange, this, &PlayerScore::OnLevelChange);
  subscriptions_.Listen(state, state->onGameReset, this, &PlayerScore::OnGameReset);
  subscriptions_.Listen(highscores, highscores->onHighscoresRefreshed, this, &PlayerScore::OnHighscoresRefreshed);
}

void PlayerScore::UnRegisterCallBacks() {
  if (!registered_) return;
  registered_ = false;
  subscriptions_.Clear();  // leaves exactly the managers attached to, while they live
}

void PlayerScore::OnLevelChange(int newLevel, int oldLevel) { SetScore(0); }

void PlayerScore::OnGameReset() { SetScore(0); }

void PlayerScore::OnHighscoresRefreshed() {
  // GetHighScore can save a record and upload a score, so it is not called when nobody listens.
  if (onHighScoreChange.HasHandlers()) onHighScoreChange.Raise(GetHighScore());
}

// ---- score -------------------------------------------------------------------

void PlayerScore::SetScore(int newScore) {
  // Setting the same value raises no event, so a reset at score 0 is silent.
  if (newScore == score_) return;
  score_ = newScore;
  onScoreChange.Raise(score_);
}

void PlayerScore::AdjustScore(int adjustAmount) {
  if (adjustAmount == 0) return;
  score_ = scoring::SaturatingAdd(score_, adjustAmount);
  onScoreChange.Raise(score_);
}

int PlayerScore::IncreaseScore(float lifetime) {
  // With the default settings a hit at age 2.5 s is worth 1000 + 45 = 1045 points.
  const int points =
      scoring::SaturatingAdd(scoreIncrease, TimeBonus(timeLimit, maxTimeBonus, lifetime));
  if (points != 0) {
    score_ = scoring::SaturatingAdd(score_, points);
    onScoreChange.Raise(score_);
  }
  return points;
}

int PlayerScore::DecreaseScore(float lifetime) {
  // The same time term as for a hit: an early miss costs more.
  const int penalty =
      scoring::SaturatingAdd(scoreDecrease, TimeBonus(timeLimit, maxTimeBonus, lifetime));
  if (penalty != 0) {
    // Widened before the sign change, since the lowest int has no positive counterpart. A default
    // miss at 2.5 s takes 500 + 45 = 545, and the score may drop below 0.
    score_ = scoring::SaturatingAdd(score_, -static_cast<int64_t>(penalty));
    onScoreChange.Raise(score_);
  }
  return scoring::ClampToInt(-static_cast<int64_t>(penalty));
}

// ---- toss items ----------------------------------------------------------------

int PlayerScore::GetTossItemsLeft() const {
  // Subtracted in 64 bits and then clamped; the result is negative when more items were thrown
  // than granted.
  return scoring::ClampToInt(static_cast<int64_t>(tossItems_) - tossedItems_);
}

void PlayerScore::SetTossItems(int newTossItems) {
  // Only the event depends on a changed count. SetScoreMax runs either way, because another level
  // granting the same number of items still needs its own record.
  if (newTossItems != tossItems_) {
    tossItems_ = newTossItems;
    onTossItemsChange.Raise(GetTossItemsLeft());
  }
  // A new game on this level: fix its max score if it has none yet.
  SetScoreMax();
}

void PlayerScore::SetTossedItems(int newTossedItems) {
  if (newTossedItems == tossedItems_) return;
  tossedItems_ = newTossedItems;
  onTossItemsChange.Raise(GetTossItemsLeft());
}

// ---- end of a game ---------------------------------------------------------------

bool PlayerScore::GetGameWon() { return GetLastStarRating() > 0; }

void PlayerScore::GameOver() {
  // Saving and counting come first, so whoever reacts to the end of the game already finds
  // newHighScore_ and the play count up to date.
  SaveScore();
  IncrementPlayCount();
  const bool won = GetGameWon();
  if (PlayerState* state = playerState()) {
    state->GameOver(won);
  } else {
    zw::log::Warning("PlayerScore::GameOver, no PlayerState; onGameOver not raised");
  }
}

ZW_REGISTER_COMPONENT(PlayerScore);
