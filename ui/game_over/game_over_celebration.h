#pragma once
// The game-over card's celebration, on the game-over panel. When the panel
// shows a won game, confetti falls, the game's stars light one by one in
// time with the star chimes (each pops: the rating label grows and settles),
// and a new record flashes. A lost game gets none of it. Looks only: the
// confetti draws from the looks' random source, and nothing here touches
// the game.
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/ui/confetti.h"
#include "engine/ui/label.h"

class GameOverCelebration : public zw::Component {
 public:
  // Paths below the panel.
  std::string confetti = "Confetti";
  std::string starsLabel = "Card/Label - Stars";
  std::string newRecord = "Card/Label - New Record";

  // Stars lit so far, and the game's rating.
  int lit() const { return lit_; }
  int earned() const { return earned_; }

  // The scale of a popping label t seconds after it popped (1 when settled).
  static float PopScale(float t);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<GameOverCelebration>& f) {
    f.Field("confetti", &GameOverCelebration::confetti)
        .Field("starsLabel", &GameOverCelebration::starsLabel)
        .Field("newRecord", &GameOverCelebration::newRecord);
  }

 private:
  void Pop(zw::GameObject* object, float since);

  zw::Handle<zw::Label> stars_;
  zw::Handle<zw::Label> record_;
  float time_ = 0;
  int earned_ = 0;
  int lit_ = 0;
  bool running_ = false;
};
