#pragma once
// The live progress of a game on the play panel: a slim bar under the score
// that fills as points come in, towards the level's best possible score,
// with a mark for each star (at 50, 80 and 100 per cent, the star rule's
// steps). A mark lights up, with that star's chime, the moment the running
// score reaches it; a new game starts empty and dark.
//
//   { "name": "Score Progress",
//     "components": [ { "type": "ProgressBar", ... }, { "type": "ScoreProgress" } ],
//     "children": [ { "name": "Star 1", "components": [ { "type": "Label", "text": ":*" } ] }, ... ] }
//
// The bar is the object's ProgressBar; the marks are its children "Star 1"
// to "Star 3" (Labels), placed along the bar by this component.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {
class Label;
class ProgressBar;
}  // namespace zw

class ScoreProgress : public zw::Component {
 public:
  zw::Color litColor{1.0f, 0.84f, 0.2f, 1};
  zw::Color darkColor{0.55f, 0.58f, 0.64f, 0.85f};
  float fillRate = 2.5f;      // share of the bar per second the fill moves at most
  float chimeVolume = 0.8f;

  static constexpr float kStarShares[3] = {0.5f, 0.8f, 1.0f};

  // State, for tests and scripts.
  float shown() const { return shown_; }  // the fill drawn now, 0..1
  int lit() const { return lit_; }        // star marks lit, 0..3

  void Start() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<ScoreProgress>& f) {
    f.Field("litColor", &ScoreProgress::litColor)
        .Field("darkColor", &ScoreProgress::darkColor)
        .Field("fillRate", &ScoreProgress::fillRate)
        .Field("chimeVolume", &ScoreProgress::chimeVolume);
  }

 private:
  void PlaceMarks();
  void Light(int count, bool chime);

  zw::Handle<zw::ProgressBar> bar_;
  zw::Handle<zw::Label> marks_[3];
  float shown_ = 0;
  int lit_ = 0;
  int lastScore_ = 0;
};
