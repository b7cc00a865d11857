#pragma once
// The score keeper: the running score of a game and its toss items, the
// records stored per scene and level (high score, max score, play count),
// the star rating against the max score, the target score and the unlocking
// of levels and scenes.
//
// The class is split by concern:
//   player_score.cpp          score, toss items, end of a game, subscriptions
//   player_score_records.cpp  stored records and their sync with the online table
//   player_score_stars.cpp    star rule, scene stars, target score, unlocks
#include "engine/component.h"
#include "engine/event.h"
#include "engine/handle.h"
#include "engine/manager_ref.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"

class HighscoreTable;
class PlayerLevel;
class PlayerScene;
class PlayerState;

class PlayerScore : public zw::Component {
 public:
  // Settings a scene may override.
  int scoreIncrease = 1000;   // base points for a hit
  // Items a level is taken to grant before its first game, when its own count is unknown.
  static constexpr int kDefaultTossItems = 10;
  int scoreDecrease = 500;    // base points lost for a miss
  int maxTimeBonus = 30;      // bonus points per second of age under timeLimit
  int timeLimit = 4;          // age in seconds under which the bonus counts
  int maxLevelsPerScene = 9;  // levels a scene's star count runs over

  static void Reflect(zw::FieldBuilder<PlayerScore>& f) {
    f.Field("scoreIncrease", &PlayerScore::scoreIncrease)
        .Field("scoreDecrease", &PlayerScore::scoreDecrease)
        .Field("maxTimeBonus", &PlayerScore::maxTimeBonus)
        .Field("timeLimit", &PlayerScore::timeLimit)
        .Field("maxLevelsPerScene", &PlayerScore::maxLevelsPerScene);
  }

  // The live instance (the latest to wake up), or nullptr.
  static PlayerScore* Instance() { return instance_.Get(); }

  // Events.
  zw::Event<int> onScoreChange;      // the running score changed (new score)
  zw::Event<int> onHighScoreChange;  // a new high score was saved, or online records were refreshed
  zw::Event<int> onScoreMaxChange;   // a level's max score was recorded for the first time
  zw::Event<> onLockedChange;        // a level's locked standing may have changed
  zw::Event<> onTargetScoreChange;   // the target score may have changed
  zw::Event<int> onTossItemsChange;  // granted or thrown items changed (items left)

  // Subscribes to the level model, the state machine and the online table,
  // once, and only when all three exist.
  void RegisterCallBacks();
  void UnRegisterCallBacks();
  bool Registered() const { return registered_; }

  // ---- score and toss items -------------------------------------------------
  int GetScore() const { return score_; }
  void SetScore(int newScore);
  void AdjustScore(int adjustAmount);
  // A hit or a miss by an item of this age in seconds; returns the points
  // added (positive) or taken (negative).
  int IncreaseScore(float lifetime);
  int DecreaseScore(float lifetime);

  int GetTossItems() const { return tossItems_; }
  int GetTossedItems() const { return tossedItems_; }
  int GetTossItemsLeft() const;
  void SetTossItems(int newTossItems);
  void SetTossedItems(int newTossedItems);

  // Ends the game: saves the score, counts the play, raises PlayerState's
  // onGameOver(won).
  void GameOver();
  bool GetGameWon();
  bool GetNewHighScore() const { return newHighScore_; }
  bool GetTestMode();

  // Handlers.
  void OnLevelChange(int newLevel, int oldLevel);
  void OnGameReset();
  void OnHighscoresRefreshed();

  // ---- stored records ---------------------------------------------------------
  // High score: the local record brought up to the online one, or -1 when
  // neither exists.
  int GetHighScoreForLevel(int scene, int level);
  int GetHighScoreForLevel(int level);
  int GetHighScore();
  void SaveHighScore(int scene, int level, int highScore);
  void SaveScore(int scene, int level, int newScore);
  void SaveScore();

  // Max score (best possible score): fixed the first time it is needed.
  int GetMaxScoreForLevel(int scene, int level);
  int GetMaxScoreForLevel(int level);
  int GetMaxScore();
  int SetScoreMax(int scene, int level, int tossItemsMax);
  int SetScoreMax();
  // The highest score the online table accepts for the pair.
  int MaxPossibleScore(int scene, int level);

  // Play count of the current scene and level.
  int GetPlayCount();
  void SetPlayCount(int playCount);
  void IncrementPlayCount();

  // ---- stars, target score, unlocks -------------------------------------------
  // 0..3 stars for a score against a max score (0 when the max is 0 or less).
  static int StarRating(int maxScore, int score);
  // The star rule's percentage: score / maxScore * 100 in single precision,
  // truncated towards zero and clamped to +-1000. maxScore must be above 0.
  static int StarPercent(int maxScore, int score);
  static int GetStarsTotalToUnlockScene(int scene);

  int GetLastStarRating();
  // 0..3 stars of the stored high score, -1 locked, -2 beyond the scene's levels.
  int GetHighStarRatingForLevel(int scene, int level);
  int GetHighStarRatingForLevel(int level);
  int GetHighStarRatingForLevel();
  // Stars collected in a scene, or -1 when the scene is locked.
  int GetStarRatingForScene(int scene);
  int GetStarsCurrentToUnlockScene(int scene);
  int GetStarsNeededToUnlockScene(int scene);
  int GetTargetScore();
  int GetMinWinScore();
  void UnlockLevel();
  void UnlockNextLevel();

  // ---- lifecycle and managers -----------------------------------------------
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Cached references, fetched again when empty or destroyed.
  PlayerLevel* playerLevel();
  PlayerScene* playerScene();
  PlayerState* playerState();

 private:
  // The current scene / level; false (and nothing to use) when its manager is missing.
  bool CurrentScene(int& scene);
  bool CurrentLevel(int& level);
  int LevelRating(int scene, int level, bool testMode);

  int score_ = 0;
  bool newHighScore_ = false;
  int tossItems_ = 0;
  int tossedItems_ = 0;
  bool registered_ = false;

  zw::ManagerRef<PlayerLevel> playerLevel_;
  zw::ManagerRef<PlayerScene> playerScene_;
  zw::ManagerRef<PlayerState> playerState_;
  zw::Subscriptions subscriptions_;

  static zw::Handle<PlayerScore> instance_;
};
