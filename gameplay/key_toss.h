#pragma once
// Throwing with keys, a TV remote or a game controller, next to the swipe.
// The toss controller adds one to its own object.
//
//   Left / Right (keys or D-pad)       turn the aim; an arc of dots from the
//                                      resting item shows where it will fly
//   hold Return / Space / controller A a meter beside the item fills and
//                                      empties in a steady rhythm
//   release                            throws with the meter's power
//
// The throw is handed to the toss controller as the swipe record that the
// aim and power stand for (a swipe's direction and length, or its speed when
// the level throws by speed), so the force rule, its clamp, the throw vector,
// the throw count and the game-over timer are the swipe's own.
//
// Who owns the D-pad: while a throw can be aimed (the game is Playing), the
// interface leaves Left, Right, Down and the confirm keys to the thrower as
// long as no control shows the focus; Up moves the focus onto the heads-up
// buttons (the pause button), where the keys work the controls as usual,
// and Down from there hands them back to the thrower (UiSystem::SetGameplayKeys).
//
// The aim and the meter show from the start on a TV box; elsewhere once one
// of these keys is used, until the next pointer press.
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/input/swipe.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {
class GameObject;
}

class Toss;

class KeyToss : public zw::Component {
 public:
  float aimLimit = 35.0f;    // degrees either side of straight ahead
  float aimSpeed = 50.0f;    // degrees per second while Left or Right is held
  float meterPeriod = 1.6f;  // seconds for the meter to fill and empty once
  int arcDots = 14;

  static constexpr float kArcStep = 0.07f;  // longest flight time between two dots, seconds
  static constexpr float kLongestFlight = 3.0f;  // seconds of flight the arc follows at most
  static constexpr float kLandingStep = 0.02f;   // seconds between two looks for the landing
  static constexpr float kRingRadius = 0.16f;    // metres, the ring where the item lands
  static constexpr const char* kPauseButton = "Button - Pause";  // where Up sends the focus

  // State, for scripts and tests.
  float aim() const { return aim_; }  // degrees, negative to the left
  bool charging() const { return charging_; }
  float power() const { return power_; }  // 0..1
  bool showing() const { return showing_; }
  // The meter's power after `seconds` of charging: a triangle wave that
  // starts empty, is full at half a period and empty again at a whole one.
  static float MeterPower(float seconds, float period);
  // The swipe record a key throw stands for.
  zw::Swipe SwipeFor(float aimDegrees, float power) const;
  // Where the arc's dots are (world points; tests).
  const std::vector<zw::Handle<zw::GameObject>>& dots() const { return dots_; }

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(zw::FieldBuilder<KeyToss>& f);

 private:
  Toss* toss();
  void ClaimKeys(bool claim);
  void BuildVisuals();
  void ShowVisuals(bool show);
  void PlaceVisuals();

  zw::Handle<Toss> toss_;
  float aim_ = 0;
  zw::Handle<zw::GameObject> aimedItem_;  // the item the aim was last reset for
  bool charging_ = false;
  float chargeTime_ = 0;
  float power_ = 0;
  bool showing_ = false;
  bool keysSeen_ = false;   // a throw key was used (desktop)
  bool ownedLastFrame_ = false;
  bool chargeWaiting_ = false;  // pressed before the item was ready, still held
  bool claimed_ = false;
  std::vector<zw::Handle<zw::GameObject>> dots_;
  zw::Handle<zw::GameObject> meter_;
  zw::Handle<zw::GameObject> meterFill_;
  zw::Handle<zw::GameObject> landingRing_;
};
