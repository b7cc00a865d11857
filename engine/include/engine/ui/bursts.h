#pragma once
// Bursts: short flourishes at a point of the screen, drawn by the interface
// skin: a spray of little stars for a success, a grey puff for a miss. The
// pieces come from a pool made once, so a burst never allocates; every
// random number is from Random::Looks(), so a burst never changes the game.
// FloatingText holds one and draws it under its numbers.
#include <array>

#include "engine/math.h"
#include "engine/ui/ui_rect.h"

namespace zw {

class UiDrawContext;

enum class BurstKind : uint8_t { Sparkle, Puff };

class Bursts {
 public:
  static constexpr int kPieces = 64;

  // A burst centred on a point in design units.
  void Emit(Vec2 designPoint, BurstKind kind);
  void Advance(float dt);
  // Pieces still showing.
  int live() const;
  void Draw(UiDrawContext& ctx, float alpha) const;

 private:
  struct Piece {
    bool live = false;
    BurstKind kind = BurstKind::Sparkle;
    Vec2 position{0, 0}, velocity{0, 0};
    float age = 0, lifetime = 1, size = 10, grow = 0, angle = 0, spin = 0;
    Color color;
  };
  Piece& Take();
  std::array<Piece, kPieces> pieces_{};
  int next_ = 0;
};

}  // namespace zw
