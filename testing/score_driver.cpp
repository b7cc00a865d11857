/*
 * Plays a fixed list of hits and misses through the scene's level and score objects, then ends the
 * game. Start launches the Play routine, which waits a frame, sets the level and item counts, and
 * books one item per loop pass with frames in between. The score keeper is held by handle and
 * fetched again after waiting, because it can be destroyed between frames. The done flag and the
 * optional quit are reached even when the managers are missing, so a run never hangs on them.
 */
#include "testing/score_driver.h"

#include <string>

#include "engine/handle.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"

void ScoreDriver::Start() { StartRoutine(Play()); }

zw::Routine ScoreDriver::Play() {
  // One frame later every manager of the scene has started and subscribed.
  co_await zw::NextFrame{};

  PlayerLevel* playerLevel = PlayerLevel::Instance();
  zw::Handle<PlayerScore> keeper = PlayerScore::Instance();
  if (!playerLevel || !keeper) {
    zw::log::Error("ScoreDriver::Play, no PlayerLevel or PlayerScore in the scene; nothing played");
  } else {
    playerLevel->SetLevel(level);
    keeper->SetTossItems(tossItems);
    keeper->SetTossedItems(0);

    // Hits first, then misses; the score keeper may go away while waiting.
    const size_t total = hitAges.size() + missAges.size();
    for (size_t i = 0; i < total && keeper; ++i) {
      for (int f = framesBetween; f > 0; --f) co_await zw::NextFrame{};
      PlayerScore* score = keeper.Get();
      if (!score) break;
      score->SetTossedItems(static_cast<int>(i) + 1);
      if (i < hitAges.size()) {
        score->IncreaseScore(hitAges[i]);
      } else {
        // Misses continue the same index: with two hits and one miss, i = 2 reads missAges[0].
        score->DecreaseScore(missAges[i - hitAges.size()]);
      }
    }
    if (PlayerScore* score = keeper.Get()) {
      score->GameOver();
      zw::log::Info("ScoreDriver::Play, game over, score = " + std::to_string(score->GetScore()));
    }
  }
  done_ = true;
  if (quitWhenDone) zw::Platform::Get().Quit();
}

ZW_REGISTER_COMPONENT(ScoreDriver);
