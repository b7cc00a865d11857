#pragma once
// The game's view of the online high-score table: the player's own backend
// best scores and the last leaderboard read, held in memory, with the answers
// the scoring code asks of them. Without a backend login both lists stay
// empty, so every answer is the offline one (-1, the argument itself, no rows)
// and nothing is sent.
//
// The lists are filled only by the network side (reads and submissions, see
// the marked section below and in the .cpp); nothing of them is stored on the
// device.
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"
#include "core/player_state.h"
#include "online/azure_reply.h"
#include "online/highscore_data_model.h"
#include "scoring/highscore_table.h"

class AzureTable;
class ServiceAzure;

class HighscoresAzure : public HighscoreTable {
 public:
  // The live manager: the one found first is kept; when it is gone, the first
  // live one among the loaded (active) objects; nullptr when there is none.
  static HighscoresAzure* Instance();

  // Raised after a successful leaderboard read (onHighscoresRefreshed, of the
  // table, after a successful read of the player's own rows).
  zw::Event<> onLeaderboardRefreshed;

  // The score of the player's first own row for the pair that passes
  // Validate; rows that fail are reported and skipped. -1 when none qualifies.
  int GetHighscoreBySceneAndLevel(int scene, int level) override;
  // The lowest leaderboard score above score (the leaderboard is held in
  // descending order), or score itself when there is none.
  int GetNextScoreOnLeaderboard(int score) const override;
  int LeaderboardCount() const { return static_cast<int>(scoresLeaderboard_.size()); }
  // Row index of the leaderboard, or nullptr when out of range.
  const HighscoreDataModel* GetLeaderboardByIndex(int index) const;

  // Merges a row returned by a submission into the own rows: raises the held
  // score of its scene and level when the row's is higher, or appends it.
  void SetHighscore(const HighscoreDataModel& row);
  // Drops both lists (the backend login ended); raises nothing.
  void ClearLists();
  // Replace a list with the rows of a completed read (no event is raised here).
  void SetLeaderboardRows(std::vector<HighscoreDataModel> rows) { scoresLeaderboard_ = std::move(rows); }
  void SetHighscoreRows(std::vector<HighscoreDataModel> rows) { scoresHighscores_ = std::move(rows); }
  const std::vector<HighscoreDataModel>& Highscores() const { return scoresHighscores_; }
  const std::vector<HighscoreDataModel>& Leaderboard() const { return scoresLeaderboard_; }

  // A row is valid when its score lies within 0 .. PlayerScore::MaxPossibleScore
  // of its scene and level (and that bound is above 0). Logs why not.
  bool Validate(const HighscoreDataModel& row) const;

  // ---- network side -------------------------------------------------------
  // Hands a new best score to the backend. Without a backend login it returns
  // at once, sending and logging nothing. Until the player's own rows have
  // been read once since the login (and the player's id is known) it holds
  // the best score of each level instead and sends, after the read, only
  // those the server does not hold already. Tests stand in for the backend
  // by overriding it.
  void UpsertScore(int scene, int level, int score) override;
  // Scores held until the first read of the own rows returns.
  size_t HeldScores() const { return held_.size(); }
  // Ask for a leaderboard read / a read of the player's own rows.
  void RefreshLeaderboard() { refreshLeaderboard_ = true; }
  void RefreshHighscores() { refreshHighscores_ = true; }
  bool RefreshLeaderboardWanted() const { return refreshLeaderboard_; }
  bool RefreshHighscoresWanted() const { return refreshHighscores_; }
  // True only while the player is logged in to the backend.
  bool IsLoggedIn() const;
  // A new row for a submission, its changeId computed.
  HighscoreDataModel GetScore(int scene, int level, int score) const;

  // Hold-offs in seconds: set to kPending when a request goes out, to 0 when
  // its reply succeeds (or comes after the login ended), to kFailed when it fails.
  static constexpr float kPending = 30;
  static constexpr float kFailed = 5;
  static constexpr float kStaleAfter = 300;  // own rows re-read on a non-playing state after this
  float leaderboardPending() const { return leaderboardPending_; }
  float highscoresPending() const { return highscoresPending_; }
  float highscoresTimeSinceRefresh() const { return highscoresTimeSinceRefresh_; }
  float upsertPending() const { return upsertPending_; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void RegisterCallBacks();
  void UnRegisterCallBacks();
  void OnStateChange(PlayerState::PlayerStates state);
  void OnLoginChange();

 private:
  std::shared_ptr<AzureTable> Table();
  void ReadLeaderboard();
  void ReadHighscores();
  void OnReadLeaderboardCompleted(const AzureReply<std::vector<HighscoreDataModel>>& reply);
  void OnReadHighscoresCompleted(const AzureReply<std::vector<HighscoreDataModel>>& reply);
  void OnUpsertCompleted(const AzureReply<HighscoreDataModel>& reply);

  std::shared_ptr<AzureTable> table_;
  float leaderboardPending_ = 0;
  float highscoresPending_ = 0;
  float highscoresTimeSinceRefresh_ = 0;
  float upsertPending_ = 0;
  bool registered_ = false;
  zw::Subscriptions subscriptions_;

  std::vector<HighscoreDataModel> scoresLeaderboard_;
  std::vector<HighscoreDataModel> scoresHighscores_;
  bool refreshLeaderboard_ = false;
  bool refreshHighscores_ = true;
  bool ownRowsRead_ = false;  // since the login
  struct Held {
    int scene, level, score;
  };
  std::vector<Held> held_;
  void Hold(int scene, int level, int score);
  void SendHeld();

  static zw::Handle<HighscoresAzure> instance_;
};
