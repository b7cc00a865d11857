#pragma once
// Plays one scripted game against the score keeper, for headless checks:
// chooses a level, grants the toss items, scores the listed hits and misses a
// few frames apart (each counts as one thrown item), ends the game and, when
// asked, quits the application.
#include <vector>

#include "engine/component.h"
#include "engine/registry.h"
#include "engine/routine.h"

class ScoreDriver : public zw::Component {
 public:
  int level = 1;
  int tossItems = 3;
  std::vector<float> hitAges{0.0f, 1.0f};  // ages in seconds of the items that hit
  std::vector<float> missAges{4.0f};       // ages of the items that missed
  int framesBetween = 2;                   // frames between two scored items
  bool quitWhenDone = false;

  bool Done() const { return done_; }

  void Start() override;

  static void Reflect(zw::FieldBuilder<ScoreDriver>& f) {
    f.Field("level", &ScoreDriver::level)
        .Field("tossItems", &ScoreDriver::tossItems)
        .Field("hitAges", &ScoreDriver::hitAges)
        .Field("missAges", &ScoreDriver::missAges)
        .Field("framesBetween", &ScoreDriver::framesBetween)
        .Field("quitWhenDone", &ScoreDriver::quitWhenDone);
  }

 private:
  zw::Routine Play();
  bool done_ = false;
};
