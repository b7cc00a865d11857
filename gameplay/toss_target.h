#pragma once
// A scoring volume: the first time a toss item enters its trigger, the item is
// compared with a sample (by tag or by the colour of its light), the score
// keeper books a hit or a miss by the item's age, the points float up in pure
// green or pure red, and the item is removed destroyDelay seconds later.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/manager_ref.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {
class FloatingText;
class GameObject;
}

class PlayerScore;

class TossTarget : public zw::Component {
 public:
  enum class MatchType { Tag = 0, Color = 1 };

  // The floating text that shows the points (default: the first in the scene).
  zw::Handle<zw::FloatingText> pointsText;
  // The interface anchor kept over this volume (its widget's centre is where
  // the points appear); without one, the volume's own place on the screen.
  zw::Handle<zw::GameObject> pointsAnchor;
  zw::Handle<zw::GameObject> expectedItem;  // the sample of what counts as a hit
  MatchType matchType = MatchType::Tag;
  float destroyDelay = 0.1f;

  // The points hold still for the stay, then rise and fade (the floating
  // text's floatDuration).
  static constexpr float kStayDuration = 0.25f;
  static constexpr zw::Color kHitColor{0, 1, 0, 1};
  // The chime of a right item and the buzz of a wrong one.
  static constexpr float kHitVolume = 0.9f;
  static constexpr float kMissVolume = 0.8f;
  static constexpr zw::Color kMissColor{1, 0, 0, 1};

  // Whether an item counts as the expected one.
  bool Matches(const zw::GameObject& item) const;

  // The last booking, for the interface and tests.
  int lastPoints() const { return lastPoints_; }
  int bookings() const { return bookings_; }

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(zw::Collider& other) override;

  static void Reflect(zw::FieldBuilder<TossTarget>& f);

 private:
  // The points over the volume, with a sparkle for a right item (hit) or a puff.
  void ShowPoints(int points, zw::Color color, bool hit);
  // Where the points appear on the screen; false when nowhere (no camera, or behind it).
  bool PointsPosition(zw::Vec2& pixel) const;
  PlayerScore* playerScore();

  zw::ManagerRef<PlayerScore> playerScore_;
  int lastPoints_ = 0;
  int bookings_ = 0;
  bool warnedNoSample_ = false;
};
