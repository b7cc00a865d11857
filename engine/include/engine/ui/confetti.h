#pragma once
// Confetti: a shower of small coloured paper pieces over the widget's
// rectangle (usually the whole screen, anchor Stretch). Burst() throws them
// in from above; they tumble down with a sway and are gone after a few
// seconds. Looks only: every random number comes from Random::Looks(), so a
// celebration never changes the game. The pieces are made once (Awake), so a
// burst never allocates; each piece is one rotated quad.
//
//   { "type": "Confetti", "anchor": "Stretch", "size": [0, 0], "pieces": 90 }
#include <vector>

#include "engine/ui/widget.h"

namespace zw {

class Confetti : public Widget {
 public:
  int pieces = 90;
  float fallSpeed = 260;  // design units a second, on average
  float lifetime = 3.5f;  // seconds until the last pieces are gone

  // Throws every piece in again from above the rectangle.
  void Burst();
  // Pieces still falling.
  int falling() const { return falling_; }

  void Awake() override;
  void Update() override;
  void OnDisable() override { falling_ = 0; }
  void Draw(UiDrawContext& ctx, const UiFrame& frame) override;

  static void Reflect(FieldBuilder<Confetti>& f);

 private:
  struct Piece {
    Vec2 position{0, 0};  // 0..1 of the rectangle's width, design units from its top
    Vec2 velocity{0, 0};  // design units a second (x in widths a second)
    float angle = 0, spin = 0, sway = 0, phase = 0;
    Vec2 size{10, 16};
    Color color;
  };
  std::vector<Piece> pieces_;
  float age_ = 0;
  int falling_ = 0;
};

}  // namespace zw
