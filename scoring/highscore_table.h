#pragma once
// The high-score table as the score keeper sees it: the player's best scores
// held by a backend and the leaderboard. The online client implements it;
// scoring knows only this interface, so a game without a backend (or a test)
// simply has no table, and every answer is then the offline one.
#include "engine/component.h"
#include "engine/event.h"
#include "engine/handle.h"

class HighscoreTable : public zw::Component {
 public:
  // The live table: the one found first is kept; when it is gone, the first
  // live one among the loaded (active) objects; nullptr when there is none.
  static HighscoreTable* Instance();

  // Raised after a successful read of the player's own rows.
  zw::Event<> onHighscoresRefreshed;

  // The player's backend best for a scene and level, -1 when none qualifies.
  virtual int GetHighscoreBySceneAndLevel(int scene, int level) = 0;
  // The lowest leaderboard score above score, or score itself when there is none.
  virtual int GetNextScoreOnLeaderboard(int score) const = 0;
  // Hands a new best score to the backend (nothing is sent without a login).
  virtual void UpsertScore(int scene, int level, int score) = 0;

 private:
  static zw::Handle<HighscoreTable> instance_;
};
