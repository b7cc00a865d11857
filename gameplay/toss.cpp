#include "gameplay/toss.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/player_scene.h"
#include "core/player_state.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/input/swipe.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/render/camera.h"
#include "engine/time.h"
#include "engine/ui/floating_text.h"
#include "engine/world.h"
#include "gameplay/key_toss.h"
#include "gameplay/sound_cue.h"
#include "gameplay/swipe_demo_listener.h"
#include "gameplay/toss_item_index_listener.h"
#include "gameplay/toss_projectile.h"
#include "gameplay/toss_target.h"
#include "common/extensions.h"
#include "scoring/level_toss_count.h"
#include "scoring/player_score.h"

namespace {

const std::string kHitTargetTag = "HitTarget";

// The body may sit on the item itself or on a child. A null item gives null, so callers need to
// test the result alone.
zw::Rigidbody* BodyOf(zw::GameObject* item) {
  if (!item) return nullptr;
  if (auto* rb = item->GetComponent<zw::Rigidbody>()) return rb;
  return item->GetComponentInChildren<zw::Rigidbody>(true);
}

// Walks up the parents, so a hit on any nested part counts as the object. A null start gives
// false.
bool IsSelfOrBelow(const zw::GameObject* o, const zw::GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// The first descendant (not the object itself) with a tag, depth first.
zw::GameObject* FindTaggedBelow(const zw::GameObject& o, const std::string& tag) {
  // Each child is tested before its own subtree, and a child's subtree before the next sibling.
  for (const auto& c : o.children()) {
    if (c->CompareTag(tag)) return c.get();
    if (zw::GameObject* found = FindTaggedBelow(*c, tag)) return found;
  }
  return nullptr;
}

// The active scoring volumes at or below an object.
void CollectVolumes(const zw::GameObject& o, std::vector<const TossTarget*>& out) {
  if (!o.activeInHierarchy()) return;
  if (const auto* v = o.GetComponent<TossTarget>()) out.push_back(v);
  for (const auto& c : o.children()) CollectVolumes(*c, out);
}

}  // namespace

void Toss::Reflect(zw::FieldBuilder<Toss>& f) {
  f.Field("helpGestureMultiple", &Toss::helpGestureMultiple)
      .Field("tossObjects", &Toss::tossObjects)
      .Field("tossCount", &Toss::tossCount)
      .Field("autoTossDelay", &Toss::autoTossDelay)
      .Field("autoTossRandom", &Toss::autoTossRandom)
      .Field("useTossItemTransform", &Toss::useTossItemTransform)
      .Field("rollOnGround", &Toss::rollOnGround)
      .Field("useSpeedForForce", &Toss::useSpeedForForce)
      .Field("forceModifierDistance", &Toss::forceModifierDistance)
      .Field("forceModifierSpeed", &Toss::forceModifierSpeed)
      .Field("forceMin", &Toss::forceMin)
      .Field("forceMax", &Toss::forceMax)
      .Field("lifeTime", &Toss::lifeTime)
      .Field("gameOverTimeout", &Toss::gameOverTimeout)
      .Field("tossObjectHitTarget", &Toss::tossObjectHitTarget);
}

// ---- managers ------------------------------------------------------------------

PlayerState* Toss::playerState() { return playerState_.Get(); }

PlayerScore* Toss::playerScore() { return playerScore_.Get(); }

bool Toss::IsPlaying() {
  PlayerState* state = playerState();
  // Without a PlayerState the game counts as not playing, which turns swipes off.
  return state && state->State() == PlayerState::PlayerStates::Playing;
}

// ---- lifecycle -------------------------------------------------------------------

void Toss::Awake() {
  // Every toss controller can also be thrown with keys or a controller.
  if (!gameObject().GetComponent<KeyToss>()) gameObject().AddComponent<KeyToss>();
  sound_cue::SourceOn(gameObject());  // for the whoosh of each throw
}

void Toss::OnEnable() {
  Subscribe();

  hitTarget_ = FindHitTarget();
  if (zw::GameObject* target = hitTarget_.Get()) {
    // The pose is where items appear unless useTossItemTransform is set; the scale is what
    // OnSwipeEnd restores after the press effect.
    originalPosition_ = target->transform().position();
    originalRotation_ = target->transform().rotation();
    originalLocalScale_ = target->transform().localScale();
  } else {
    zw::log::Warning("Toss::OnEnable, no object tagged HitTarget for '" + gameObject().Path() + "'");
  }

  // Only spawned copies take part in play.
  for (auto& t : tossObjects)
    if (zw::GameObject* tmpl = t.Get()) tmpl->SetActive(false);

  // On the first enable Start has not run and will call Reset itself; later enables begin a new
  // game here.
  if (started_) Reset();
}

void Toss::Start() {
  started_ = true;
  playerState();
  playerScore();
  // A delay of zero or less leaves automatic tossing off, because Update acts on a positive
  // countdown only.
  autoTossCountDown_ = autoTossDelay;
  if (PlayerScene* scene = PlayerScene::Instance(); scene && scene->GetTestMode()) {
    // Test mode can lower the count but not raise it: 10 items with a cap of 3 become 3, a cap of
    // 20 leaves 10. This must precede Reset, which hands tossCount to the score.
    if (scene->GetTestModeMaxTossItems() < tossCount) tossCount = scene->GetTestModeMaxTossItems();
  }
  Reset();
}

void Toss::OnDisable() {
  Unsubscribe();
  // The item still waiting goes with the controller; items already thrown are no longer held by
  // this handle and live out their time.
  DestroyRestingItem();
}

void Toss::Subscribe() {
  if (subscribed_) return;
  zw::Input* input = zw::Input::Current();
  // With no input system subscribed_ stays false, so the next enable tries again.
  if (!input) return;
  zw::SwipeRecognizer& swipes = input->swipes();
  swipes.onSwipeStart.Add(this, &Toss::OnSwipeStart);
  swipes.onSwiping.Add(this, &Toss::OnSwiping);
  swipes.onSwipeEnd.Add(this, &Toss::OnSwipeEnd);
  swipes.onSwipe.Add(this, &Toss::OnSwipe);
  subscribed_ = true;
}

void Toss::Unsubscribe() {
  if (!subscribed_) return;
  // Cleared before the input check: if the input system is gone there is nothing left to remove
  // the handlers from.
  subscribed_ = false;
  zw::Input* input = zw::Input::Current();
  if (!input) return;
  zw::SwipeRecognizer& swipes = input->swipes();
  swipes.onSwipeStart.Remove(this, &Toss::OnSwipeStart);
  swipes.onSwiping.Remove(this, &Toss::OnSwiping);
  swipes.onSwipeEnd.Remove(this, &Toss::OnSwipeEnd);
  swipes.onSwipe.Remove(this, &Toss::OnSwipe);
}

zw::GameObject* Toss::FindHitTarget() const {
  // Most specific first: the object set in the scene, then one below this controller, then any in
  // the world. Levels lie side by side, so a world search alone could return another level's
  // target.
  if (zw::GameObject* set = tossObjectHitTarget.Get()) return set;
  if (zw::GameObject* own = FindTaggedBelow(gameObject(), kHitTargetTag)) return own;
  zw::World* world = zw::World::Current();
  return world ? world->FindWithTag(kHitTargetTag) : nullptr;
}

// ---- a game of throwing ---------------------------------------------------------------

void Toss::Reset() {
  DestroyRestingItem();
  // The last game's misses that came down (lying or rolling) go now; items
  // still in the air fly on and may score.
  for (auto& h : thrown_)
    if (zw::GameObject* item = h.Get())
      if (auto* p = item->GetComponent<TossProjectile>(); p && !p->AlreadyScored() && (p->landed() || p->atRest()))
        p->FadeOut();
  // Drops handles whose items are gone, so the list does not grow from game to game.
  std::erase_if(thrown_, [](const zw::Handle<zw::GameObject>& h) { return !h.Get(); });
  // The first item is not spawned here; Update does it when this countdown ends, and until then
  // swipes are ignored.
  countDown_ = kFirstSpawnDelay;
  tossedCount_ = 0;
  gameOverCounter_ = 0;
  if (PlayerScore* score = playerScore()) {
    // Publishes the size of the new game and clears the used count, so the score agrees with
    // tossedCount_.
    score->SetTossItems(tossCount);
    score->SetTossedItems(0);
  }
}

void Toss::DestroyRestingItem() {
  // Safe to call with nothing resting; the handle is cleared either way.
  if (zw::GameObject* item = tossObjectInstance_.Get()) zw::World::Get().Destroy(item);
  tossObjectInstance_.Reset();
}

void Toss::Update() {
  const float dt = zw::Time::Get().deltaTime();

  if (countDown_ > 0) {
    countDown_ -= dt;
    if (countDown_ <= 0 && tossedCount_ < tossCount) Spawn();
  } else if (autoTossCountDown_ > 0) {
    autoTossCountDown_ -= dt;
    if (autoTossCountDown_ <= 0) {
      autoTossCountDown_ = autoTossRandom ? zw::Random::Get().Range(autoTossDelay * 0.5f, autoTossDelay) : autoTossDelay;
      AutoToss();
    }
  }

  if (zw::GameObject* item = tossObjectInstance_.Get(); item && tossObjectCurrentScale_ < 1) {
    tossObjectCurrentScale_ = std::min(tossObjectCurrentScale_ + dt * kGrowthRate, 1.0f);
    item->transform().SetLocalScale(tossObjectOriginalScale_ * tossObjectCurrentScale_);
  }

  CheckLastThrow();

  if (gameOverCounter_ > 0) {
    gameOverCounter_ -= dt;
    if (gameOverCounter_ <= 0 && tossedCount_ >= tossCount) {
      if (PlayerScore* score = playerScore()) score->GameOver();
    }
  }
}

void Toss::Spawn() {
  const int count = static_cast<int>(tossObjects.size());
  const int index = zw::Random::Get().Range(0, count);
  zw::GameObject* tmpl = count > 0 ? tossObjects[static_cast<size_t>(index)].Get() : nullptr;
  if (!tmpl) {
    if (!warnedNoTemplates_) {
      zw::log::Warning("Toss::Spawn, no toss item template to spawn on '" + gameObject().Path() + "'");
      warnedNoTemplates_ = true;
    }
    return;
  }
  DestroyRestingItem();

  const zw::Vec3 position = useTossItemTransform ? tmpl->transform().position() : originalPosition_;
  const zw::Quat rotation = useTossItemTransform ? tmpl->transform().rotation() : originalRotation_;
  zw::GameObject* item = zw::World::Get().Instantiate(*tmpl, position, rotation);
  if (!item) return;
  // Held in place until thrown; set before activation so the body starts kinematic.
  if (zw::Rigidbody* rb = BodyOf(item)) rb->isKinematic = true;
  tossObjectOriginalScale_ = item->transform().localScale();
  tossObjectCurrentScale_ = 0;
  item->transform().SetLocalScale(zw::Vec3(0));
  item->SetActive(true);
  tossObjectInstance_ = item;
  restingKind_ = ItemKind(*item);

  if (auto* listener = dynamic_cast<TossItemIndexListener*>(helpGestureMultiple.Get())) listener->SetIndex(index);
  if (tossedCount_ == 0) MaybeShowSwipeDemo();
}

void Toss::MaybeShowSwipeDemo() {
  auto* demo = dynamic_cast<SwipeDemoListener*>(helpGestureMultiple.Get());
  if (!demo) return;
  zw::Prefs& prefs = zw::Prefs::Get();
  if (prefs.HasKey(kSwipeDemoKey)) return;
  if (!demo->ShowSwipeDemo()) return;
  prefs.SetInt(kSwipeDemoKey, 1);
  prefs.Save();
}

// ---- throwing ----------------------------------------------------------------------------

float Toss::ForceFor(const zw::Swipe& swipe) const {
  // Lengths and speeds in reference pixels, so a swipe throws the same on
  // every screen size.
  const float raw = useSpeedForForce ? swipe.ReferenceSpeed() * forceModifierSpeed
                                     : swipe.ReferenceLength() * forceModifierDistance;
  // Not std::clamp: a scene may set forceMin above forceMax, which must not be undefined.
  return std::min(std::max(raw, forceMin), forceMax);
}

zw::Vec3 Toss::ThrowVectorFor(const zw::Swipe& swipe) const {
  const float force = ForceFor(swipe);
  const float length = glm::length(swipe.direction);
  const zw::Vec2 dir = length > 1e-6f ? swipe.direction / length : zw::Vec2(0, 0);
  // The swipe's angle sets how far the throw goes (its upward and its
  // sideways share); the horizontal heading is the one the player pointed at
  // on the screen where that can be told, else the weighed sideways share.
  const float sideways = dir.x * xSwipeFactor_;
  const float across = std::hypot(sideways, kForwardPart);
  const float heading = AimedHeading(swipe).value_or(std::atan2(sideways, kForwardPart));
  return zw::Vec3(std::sin(heading) * across, rollOnGround ? 0.0f : dir.y, std::cos(heading) * across) * force;
}

std::optional<float> Toss::AimedHeading(const zw::Swipe& swipe) const {
  // Made-up swipes (the key thrower's) have no screen points.
  if (glm::length(swipe.endPixel - swipe.startPixel) < 1) return std::nullopt;
  zw::Camera* camera = zw::Camera::Current();
  const zw::GameObject* item = tossObjectInstance_.Get() ? tossObjectInstance_.Get() : hitTarget_.Get();
  if (!camera || !item) return std::nullopt;
  // The force acts in the body's axes.
  const zw::Rigidbody* body = BodyOf(const_cast<zw::GameObject*>(item));
  const zw::Quat toLocal = glm::inverse(body ? body->rotation() : item->transform().rotation());
  const zw::Vec3 from = item->transform().position();

  // What lies under the swipe's end: a volume's container, the ground
  // before or behind it. The throw heads for it.
  const zw::Ray end = camera->ScreenPointToRay(swipe.endPixel);
  zw::Vec3 local(0);
  zw::RaycastHit hit;
  if (zw::Physics::Raycast(end, hit) && !IsOnHitTarget(hit)) local = toLocal * (hit.point - from);
  if (local.z <= kLeastAhead) {
    // Nothing ahead under it (the sky, a swipe ending on the item): the
    // ground line the swipe is drawn along, the plane of the camera's rays
    // through the swipe's ends meeting the level ground.
    const zw::Ray start = camera->ScreenPointToRay(swipe.startPixel);
    const zw::Vec3 normal = glm::cross(start.direction, end.direction);
    zw::Vec3 along = glm::cross(normal, zw::Vec3(0, 1, 0));
    if (glm::dot(along, end.direction - start.direction) < 0) along = -along;
    local = toLocal * along;
    if (local.z <= 1e-4f) return std::nullopt;
  }
  const float largest = std::atan2(xSwipeFactor_, kForwardPart);  // what the sideways share reaches at most
  return std::clamp(std::atan2(local.x, local.z), -largest, largest);
}

bool Toss::RayFromCamera(const zw::Swipe& swipe, zw::RaycastHit& hit) const {
  zw::Camera* camera = zw::Camera::Current();
  // Without a camera this reports no hit, and the hit record must then not be used.
  if (!camera) return false;
  // Camera screen points have the origin top left: the record's startPixel.
  return zw::Physics::Raycast(camera->ScreenPointToRay(swipe.startPixel), hit);
}

bool Toss::IsOnHitTarget(const zw::RaycastHit& hit) const {
  const zw::GameObject* target = hitTarget_.Get();
  if (!target) return false;
  const zw::GameObject* o = hit.gameObject();
  if (!o) return false;
  if (IsSelfOrBelow(o, target)) return true;
  // Rays ignore trigger volumes, so the hit target cannot wrap its item in
  // one: the item resting on it counts as part of it.
  const zw::GameObject* item = tossObjectInstance_.Get();
  return item && IsSelfOrBelow(o, item);
}

void Toss::OnSwipeStart(const zw::Swipe& swipe) {
  // Cleared before any early return, so OnSwipeEnd cannot act on the flag of an earlier gesture.
  swipeStartedOnTarget_ = false;
  if (!IsPlaying()) return;
  zw::RaycastHit hit;
  if (!RayFromCamera(swipe, hit) || countDown_ > 0) return;
  if (IsOnHitTarget(hit)) {
    swipeStartedOnTarget_ = true;
    if (zw::GameObject* target = hitTarget_.Get())
      target->transform().SetLocalScale(target->transform().localScale() * kHitTargetPressScale);
  }
}

void Toss::OnSwipeEnd(const zw::Swipe& swipe) {
  if (!IsPlaying()) return;
  // Sets the recorded scale instead of dividing the press factor out, so it is harmless when the
  // press never happened.
  if (zw::GameObject* target = hitTarget_.Get()) target->transform().SetLocalScale(originalLocalScale_);
  // A gesture on the item that is no swipe says why. Taps and nudges are no
  // attempt at a throw; a swipe that began beside the item is told in OnSwipe.
  if (!swipeStartedOnTarget_ || !ReadyToThrow()) return;
  if (swipe.rejection == zw::SwipeRejection::TooSlow) ShowHint(kHintFaster);
  else if (swipe.rejection == zw::SwipeRejection::Turned) ShowHint(kHintStraight);
}

void Toss::OnSwipe(const zw::Swipe& swipe) {
  if (!IsPlaying()) return;
  zw::RaycastHit hit;
  const bool ray = RayFromCamera(swipe, hit);
  if ((!ray && !swipeStartedOnTarget_) || countDown_ > 0 || tossedCount_ >= tossCount) return;
  if (!ray || !IsOnHitTarget(hit)) {
    // A real swipe that missed the item: show where a throw begins.
    // A swipe that began on the resting item counts even when the camera has
    // moved since (it glides to a level as the first item rests).
    if (!swipeStartedOnTarget_) {
      if (ReadyToThrow()) ShowHint(kHintStartOnItem + restingKind_);
      return;
    }
  }
  ThrowAsSwiped(swipe);
}

float Toss::WhooshVolume(float force) const {
  // Half volume at forceMin, full at forceMax.
  const float span = forceMax - forceMin;
  // With forceMin 2 and forceMax 6, a force of 4 gives t 0.5 and volume 0.75. Without a usable
  // range the sound plays at full volume.
  const float t = span > 0 ? std::clamp((force - forceMin) / span, 0.0f, 1.0f) : 1.0f;
  return 0.5f + 0.5f * t;
}

bool Toss::ReadyToThrow() {
  return IsPlaying() && countDown_ <= 0 && tossedCount_ < tossCount && tossObjectInstance_.Get() != nullptr;
}

bool Toss::ThrowAsSwiped(const zw::Swipe& swipe) {
  // Nothing resting (no template could be spawned): nothing to throw or count.
  if (!ReadyToThrow()) return false;
  zw::GameObject* item = tossObjectInstance_.Get();
  const float force = ForceFor(swipe);
  Release(ThrowVectorFor(swipe));
  judgedThrow_ = item;
  judgedHinted_ = false;
  judgedLandedFor_ = 0;
  if (auto* demo = dynamic_cast<SwipeDemoListener*>(helpGestureMultiple.Get())) demo->StopSwipeDemo();
  gameOverCounter_ = gameOverTimeout;
  if (PlayerScore* score = playerScore()) score->SetTossedItems(tossedCount_);
  sound_cue::Play(gameObject(), "whoosh", WhooshVolume(force));
  if (item) onThrow.Raise(*item, force);
  return true;
}

std::string Toss::ItemKind(const zw::GameObject& item) {
  // The name first: kinds that share a tag differ by name ("RedOrb", "GreenOrb").
  const std::string& word = !item.name().empty() ? item.name() : item.tag();
  size_t from = 0;
  for (size_t i = 1; i < word.size(); ++i)
    if (std::isupper(static_cast<unsigned char>(word[i])) && std::islower(static_cast<unsigned char>(word[i - 1]))) from = i;
  std::string kind;
  for (size_t i = from; i < word.size(); ++i) {
    const char c = word[i];
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    kind += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return kind.empty() ? "item" : kind;
}

void Toss::CheckLastThrow() {
  zw::GameObject* item = judgedThrow_.Get();
  auto* p = item ? item->GetComponent<TossProjectile>() : nullptr;
  if (!p) {
    // Gone without a booking (removed, or faded out): a miss.
    if (judgedThrow_.IsSet()) Judge(false);
    return;
  }
  if (p->AlreadyScored()) {
    Judge(p->scoredRight());
    return;
  }
  if (p->landed() && !judgedHinted_ && ReadyToThrow()) {
    judgedHinted_ = true;
    HintAfterLanding(*item);
  }
  // Down without a booking: still, fading, or rolling on a while after it
  // first touched something (an item off a rim may still drop in).
  if (p->landed()) judgedLandedFor_ += zw::Time::Get().deltaTime();
  if (p->atRest() || p->fading() || judgedLandedFor_ >= kMissAfterLanding) Judge(false);
}

void Toss::Judge(bool right) {
  judgedThrow_.Reset();
  missesInARow_ = right ? 0 : missesInARow_ + 1;
  onThrowResult.Raise(right);
  if (missesInARow_ >= kMissesBeforeDemo) {
    if (auto* demo = dynamic_cast<SwipeDemoListener*>(helpGestureMultiple.Get()); demo && demo->ShowSwipeDemo())
      missesInARow_ = 0;
  }
}

void Toss::HintAfterLanding(const zw::GameObject& item) {
  zw::GameObject* target = hitTarget_.Get();
  zw::GameObject* level = gameObject().parent();
  if (!target || !level) return;
  const zw::Vec3 from = target->transform().position();
  auto across = [&](zw::Vec3 p) { return glm::length(zw::Vec2(p.x - from.x, p.z - from.z)); };
  float nearest = 1e9f, farthest = -1;
  std::vector<const TossTarget*> volumes;
  CollectVolumes(*level, volumes);
  for (const TossTarget* volume : volumes) {
    const float d = across(volume->transform().position());
    nearest = std::min(nearest, d);
    farthest = std::max(farthest, d);
  }
  if (farthest < 0) return;
  const float landed = across(item.transform().position());
  if (landed < nearest - kShortBy) ShowHint(kHintLonger);
  else if (landed > farthest + kLongBy) ShowHint(kHintShorter);
}

void Toss::ShowHint(const std::string& text) {
  lastHint_ = text;
  lastHintFrame_ = zw::Time::Get().frameCount();
  onHint.Raise(text);
  zw::log::Info("Toss::ShowHint, " + text);
  zw::FloatingText* floating = zw::FloatingText::Find();
  zw::Camera* camera = zw::Camera::main();
  if (!floating || !camera) return;
  zw::GameObject* at = tossObjectInstance_.Get() ? tossObjectInstance_.Get() : hitTarget_.Get();
  if (!at) return;
  // Just above the item, so the next try is not covered.
  const zw::Vec3 s = camera->WorldToScreenPoint(at->transform().position() + zw::Vec3(0, 0.35f, 0));
  if (!(s.z > 0)) return;
  // Shown for kHintSeconds in all: still at first, then rising and fading.
  const float stay = std::max(kHintSeconds - std::max(floating->floatDuration, 0.0f), 0.0f);
  floating->ShowText(zw::Vec2(s.x, s.y), text, zw::Color{1.0f, 0.93f, 0.55f, 1}, stay, 12);
}

void Toss::AutoToss() {
  zw::log::Info("Toss::AutoToss, tossedCount = " + std::to_string(tossedCount_));
  const float jitter = autoTossRandom ? zw::Random::Get().Range(-0.1f, 0.1f) : 0.0f;
  // Spawn stops at tossCount, so needing a resting item also keeps automatic tosses within the
  // limit.
  if (!tossObjectInstance_.Get()) return;
  Release(zw::Vec3(jitter * xSwipeFactor_, 1.0f, kForwardPart) * forceMin);
}

void Toss::Release(zw::Vec3 relativeForce) {
  zw::GameObject* item = tossObjectInstance_.Get();
  // A throw within the first tenth of a second must not leave the item small.
  if (item && tossObjectCurrentScale_ < 1) item->transform().SetLocalScale(tossObjectOriginalScale_);
  if (zw::Rigidbody* rb = BodyOf(item)) {
    // Must come before the force, since a kinematic body does not respond to forces.
    rb->isKinematic = false;
    rb->AddRelativeForce(relativeForce);
  }
  // Schedules the next item and blocks swipes until it is there.
  countDown_ = kNextSpawnDelay;
  ++tossedCount_;
  if (item) {
    if (auto* p = item->GetComponent<TossProjectile>()) p->MarkThrown();
    // Remembered so that the next Reset can fade out items that came down without scoring.
    thrown_.emplace_back(item);
  }
  zw::World::Get().Destroy(item, lifeTime);
  // From here the item belongs to the world, which destroys it after lifeTime. Keeping the handle
  // would let a reset or a new spawn remove it in flight.
  tossObjectInstance_.Reset();
}

ZW_REGISTER_COMPONENT(Toss);

namespace {

// The items the toss controller of a level of the loaded scene grants (test
// mode's cap included), for the level's best possible score before its
// first game.
std::optional<int> TossCountOfLevel(int level) {
  zw::World* world = zw::World::Current();
  zw::GameObject* root = world ? world->FindWithTag("Level_" + std::to_string(level)) : nullptr;
  zw::GameObject* tossObject = root ? Extensions::Search(root, "Toss") : nullptr;
  const Toss* toss = tossObject ? tossObject->GetComponent<Toss>() : nullptr;
  // No world, level root, toss object or component all end here, and the empty result tells the
  // caller that the count is unknown.
  if (!toss) return std::nullopt;
  int count = toss->tossCount;
  // The cap is applied here as well, because the Start of a level not yet played may not have
  // lowered its tossCount.
  if (PlayerScene* scene = PlayerScene::Instance(); scene && scene->GetTestMode())
    count = std::min(count, scene->GetTestModeMaxTossItems());
  return count;
}

// Installs the function during static initialization. The comma expression yields true just so
// that a variable can carry the call; its value is not used.
[[maybe_unused]] const bool kTossCountSourceInstalled = (scoring::SetLevelTossCountSource(&TossCountOfLevel), true);

}  // namespace
