#pragma once
// The swipe toss controller of one level. It sits on the level's object named
// "Toss", whose child tagged "HitTarget" is where the toss item rests and where
// a swipe must begin. It spawns the next item on the hit target and grows it
// into view, turns a swipe that starts on the hit target (while the game is
// Playing) into one force on the item's rigid body, counts the throws, removes
// thrown items after lifeTime and ends the game gameOverTimeout seconds after
// the last swipe throw. An optional automatic thrower throws without swipes.
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/handle.h"
#include "engine/manager_ref.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {
class GameObject;
class Rigidbody;
struct RaycastHit;
struct Swipe;
}  // namespace zw

class PlayerScore;
class PlayerState;

class Toss : public zw::Component {
 public:
  // Settings (scene values override these).
  // The help animation, told which template was spawned (a component that
  // implements TossItemIndexListener); may be empty.
  zw::Handle<zw::Component> helpGestureMultiple;
  std::vector<zw::Handle<zw::GameObject>> tossObjects;  // item templates, one picked at random per spawn
  int tossCount = 10;
  float autoTossDelay = 0;  // 0: no automatic thrower
  bool autoTossRandom = true;
  bool useTossItemTransform = false;  // spawn at the template's own pose
  bool rollOnGround = false;          // no vertical part in the throw
  bool useSpeedForForce = false;      // force from the swipe's speed, not its length
  float forceModifierDistance = 0.5f; // force per reference pixel of swipe length (Swipe::toReference)
  float forceModifierSpeed = 1.0f;    // force per reference pixel-per-second of swipe speed
  float forceMin = 200.0f;
  float forceMax = 238.0f;
  float lifeTime = 360.0f;       // a thrown item is removed this long after the throw
  float gameOverTimeout = 5.0f;  // after the last swipe throw
  // The hit target; when not set in the scene it is looked up by tag each
  // time the controller is enabled (its own child first).
  zw::Handle<zw::GameObject> tossObjectHitTarget;

  static constexpr float kFirstSpawnDelay = 0.5f;
  static constexpr float kNextSpawnDelay = 1.0f;
  static constexpr float kGrowthRate = 10.0f;  // full size in a tenth of a second
  static constexpr float kForwardPart = 0.5f;
  static constexpr float kSidewaysFactor = 0.75f;  // weight of the swipe's sideways part
  static constexpr float kHitTargetPressScale = 1.1f;
  // A point under the swipe's end nearer ahead than this (metres) gives no heading.
  static constexpr float kLeastAhead = 0.1f;

  // Hints shown near the item for a rejected swipe, and how long.
  static constexpr const char* kHintFaster = "Swipe faster";
  static constexpr const char* kHintStartOnItem = "Start on the ";  // + the item's kind ("ball", "cube")
  static constexpr const char* kHintLonger = "Swipe longer";
  static constexpr const char* kHintShorter = "Swipe shorter";
  // A miss that comes down this much nearer than the nearest volume, or
  // further than the farthest, says "Swipe longer" or "Swipe shorter" (metres).
  static constexpr float kShortBy = 0.6f;
  static constexpr float kLongBy = 0.9f;
  static constexpr const char* kHintStraight = "Swipe in a straight line";
  static constexpr float kHintSeconds = 1.0f;
  // The store key set once the swipe demonstration was shown.
  static constexpr const char* kSwipeDemoKey = "SwipeDemoShown";

  // Raised for every swipe or key throw: the item thrown and the force it was
  // thrown with (forceMin..forceMax).
  zw::Event<zw::GameObject&, float> onThrow;
  // Raised once for each swiped item when its throw is decided: true when it
  // was booked as the right item, false for a wrong item or a miss (it came
  // to rest, or went, unbooked).
  zw::Event<bool> onThrowResult;
  // Misses (and wrong items) in a row after which the swipe is shown again
  // on a level with a demonstration.
  static constexpr int kMissesBeforeDemo = 2;
  // An unbooked item that came down this long ago (seconds) is a miss.
  static constexpr float kMissAfterLanding = 1.5f;
  int missesInARow() const { return missesInARow_; }
  // Raised when a hint is shown (the text).
  zw::Event<const std::string&> onHint;

  // Starts a game of throwing: the resting item goes, the count restarts and
  // the first item is spawned 0.5 s later.
  void Reset();
  // Throws the resting item without a swipe.
  void AutoToss();

  // Gesture handlers.
  void OnSwipeStart(const zw::Swipe& swipe);
  void OnSwiping(const zw::Swipe& swipe) {}
  void OnSwipeEnd(const zw::Swipe& swipe);
  void OnSwipe(const zw::Swipe& swipe);

  // The throw force of a swipe: its length (or speed) times the modifier,
  // clamped to forceMin..forceMax.
  float ForceFor(const zw::Swipe& swipe) const;
  // The force, in the item's own axes, that a swipe throws with.
  zw::Vec3 ThrowVectorFor(const zw::Swipe& swipe) const;
  // The horizontal heading (radians from the item's forward axis, positive
  // to its right) of the world point under the swipe's end, or nothing for a
  // swipe without screen points or with nothing ahead under it.
  std::optional<float> AimedHeading(const zw::Swipe& swipe) const;

  // A throw can be made now: Playing, an item rests, the next-item countdown
  // is over and items are left.
  bool ReadyToThrow();
  // Throws the resting item as the swipe record says, through the same force
  // rule, clamp and count as a swipe that started on the hit target (the
  // record's start point is not checked). The key thrower builds such records.
  // False when no throw could be made.
  bool ThrowAsSwiped(const zw::Swipe& swipe);
  // The kind of an item as a player names it: the last word of its name (or
  // tag): "RedBall" is a ball, "BlueCube" a cube, "Pumpkin" a pumpkin.
  static std::string ItemKind(const zw::GameObject& item);
  // The whoosh's volume for a throw's force.
  float WhooshVolume(float force) const;
  // The last hint shown ("" when none yet) and the frame it was shown in.
  const std::string& lastHint() const { return lastHint_; }
  int lastHintFrame() const { return lastHintFrame_; }

  // State, for the interface, scripts and tests.
  float countDown() const { return countDown_; }
  int tossedCount() const { return tossedCount_; }
  float gameOverCounter() const { return gameOverCounter_; }
  zw::GameObject* restingItem() const { return tossObjectInstance_.Get(); }
  zw::GameObject* hitTarget() const { return hitTarget_.Get(); }
  // The items thrown in this game that are still in the world.
  const std::vector<zw::Handle<zw::GameObject>>& thrownItems() const { return thrown_; }
  float restingItemScale() const { return tossObjectCurrentScale_; }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  static void Reflect(zw::FieldBuilder<Toss>& f);

 private:
  void Subscribe();
  void Unsubscribe();
  zw::GameObject* FindHitTarget() const;
  void Spawn();
  void DestroyRestingItem();
  // Releases the resting item into the simulation with a force in its own
  // axes and schedules its removal.
  void Release(zw::Vec3 relativeForce);
  // Casts the ray from the main camera through a swipe's start point.
  bool RayFromCamera(const zw::Swipe& swipe, zw::RaycastHit& hit) const;
  // The ray hit the hit target (or anything below it, or the item resting on it).
  bool IsOnHitTarget(const zw::RaycastHit& hit) const;
  bool IsPlaying();
  // Shows a hint just above the resting item (or the hit target).
  void ShowHint(const std::string& text);
  // Once the last swiped item comes down without scoring: "Swipe longer"
  // or "Swipe shorter" when it fell clearly short of every volume or beyond.
  void CheckLastThrow();
  void Judge(bool right);
  void HintAfterLanding(const zw::GameObject& item);
  // The first game on a fresh store: the help animation demonstrates a swipe.
  void MaybeShowSwipeDemo();
  PlayerScore* playerScore();
  PlayerState* playerState();

  zw::Handle<zw::GameObject> hitTarget_;
  zw::Vec3 originalPosition_{0, 0, 0};
  zw::Quat originalRotation_{1, 0, 0, 0};
  zw::Vec3 originalLocalScale_{0, 0, 0};
  zw::Handle<zw::GameObject> tossObjectInstance_;
  zw::Vec3 tossObjectOriginalScale_{0, 0, 0};
  float tossObjectCurrentScale_ = 0;
  float countDown_ = 0;
  float xSwipeFactor_ = kSidewaysFactor;
  int tossedCount_ = 0;
  float gameOverCounter_ = 0;
  float autoTossCountDown_ = 0;
  bool started_ = false;
  bool subscribed_ = false;
  bool warnedNoTemplates_ = false;
  bool swipeStartedOnTarget_ = false;  // the gesture being followed began on the hit target
  std::string lastHint_;
  std::string restingKind_ = "item";             // kind of the last item spawned
  zw::Handle<zw::GameObject> judgedThrow_;        // the last swiped item, until its throw is decided
  bool judgedHinted_ = false;                     // its landing was looked at for a hint
  float judgedLandedFor_ = 0;                     // seconds since it first came down
  int missesInARow_ = 0;
  int lastHintFrame_ = -1;
  std::vector<zw::Handle<zw::GameObject>> thrown_;  // items thrown, until they are gone
  zw::ManagerRef<PlayerState> playerState_;
  zw::ManagerRef<PlayerScore> playerScore_;
};
