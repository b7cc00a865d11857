#pragma once
// The pieces that trails drop, kept for reuse: a piece is shown for a while,
// then hidden and handed out again, so a flying item's trail makes no new
// objects once the pool has grown to what the scene needs. One pool serves
// the whole scene; it lives on an object of its own, made when first asked for.
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {
class GameObject;
}

class TrailPiecePool : public zw::Component {
 public:
  // The scene's pool (made on first use), or nullptr without a world.
  static TrailPiecePool* Instance();

  // Shows a copy of a piece template at a pose for lifetime seconds of game
  // time. The copy is active and at the template's scale.
  zw::GameObject* Drop(const zw::GameObject& pieceTemplate, zw::Vec3 position, zw::Quat rotation, float lifetime);

  int pieceCount() const { return static_cast<int>(pieces_.size()); }
  int shownCount() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Piece {
    zw::Handle<zw::GameObject> object;
    zw::Handle<zw::GameObject> source;  // the template it was copied from
    float hideAt = 0;
    bool shown = false;
  };
  void Hide(Piece& p);
  std::vector<Piece> pieces_;
};
