/*
 * Books toss items that enter a trigger volume. An entering collider is traced to its
 * TossProjectile, the item is compared with the expected sample, and the score manager turns the
 * verdict and the item's age into points. The points and a burst are then drawn at a screen
 * position taken from an anchor widget or, failing that, from the volume itself. The projectile's
 * scored flag is the state shared between volumes: the first one to book an item sets it, and
 * later entries are ignored.
 */
#include "gameplay/toss_target.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/ui/floating_text.h"
#include "engine/ui/widget.h"
#include "engine/world.h"
#include "gameplay/sound_cue.h"
#include "gameplay/toss_projectile.h"
#include "scoring/player_score.h"

namespace {

const zw::Light* LightOf(const zw::GameObject& o) { return o.GetComponentInChildren<zw::Light>(true); }

}  // namespace

void TossTarget::Reflect(zw::FieldBuilder<TossTarget>& f) {
  f.Field("pointsText", &TossTarget::pointsText)
      .Field("pointsAnchor", &TossTarget::pointsAnchor)
      .Field("expectedItem", &TossTarget::expectedItem)
      .Enum("matchType", &TossTarget::matchType, {{"Tag", MatchType::Tag}, {"Color", MatchType::Color}})
      .Field("destroyDelay", &TossTarget::destroyDelay);
}

PlayerScore* TossTarget::playerScore() { return playerScore_.Get(); }

void TossTarget::Awake() { sound_cue::SourceOn(gameObject()); }

void TossTarget::Start() { playerScore(); }

// Without a sample nothing matches. In Color mode both objects need a light and the colours must
// compare equal, so an item with no light counts as wrong.
bool TossTarget::Matches(const zw::GameObject& item) const {
  const zw::GameObject* sample = expectedItem.Get();
  if (!sample) return false;
  if (matchType == MatchType::Tag) return item.tag() == sample->tag();
  const zw::Light* mine = LightOf(item);
  const zw::Light* wanted = LightOf(*sample);
  return mine && wanted && mine->color == wanted->color;
}

void TossTarget::OnTriggerEnter(zw::Collider& other) {
  // The projectile sits on the collider's object, or on the body it moves with.
  zw::GameObject* item = &other.gameObject();
  TossProjectile* projectile = item->GetComponent<TossProjectile>();
  if (!projectile) {
    if (zw::Rigidbody* rb = other.attachedRigidbody()) {
      item = &rb->gameObject();
      projectile = item->GetComponent<TossProjectile>();
    }
  }
  // A booked item stays in the world until destroyDelay has passed, so it can enter this or
  // another volume again; this test keeps it from scoring twice.
  if (!projectile || projectile->AlreadyScored()) return;
  // Tested before Matches(), which would return false here and cost the player points for a wrong
  // item. The item stays unmarked, so another volume can still book it.
  if (!expectedItem.Get()) {
    if (!warnedNoSample_) {
      zw::log::Warning("TossTarget::OnTriggerEnter, '" + gameObject().Path() + "' has no expectedItem; nothing booked");
      warnedNoSample_ = true;
    }
    return;
  }

  const bool hit = Matches(*item);
  if (PlayerScore* score = playerScore()) {
    const int points = hit ? score->IncreaseScore(projectile->lifetime) : score->DecreaseScore(projectile->lifetime);
    lastPoints_ = points;
    ShowPoints(points, hit ? kHitColor : kMissColor, hit);
    sound_cue::Play(gameObject(), hit ? "hit" : "miss", hit ? kHitVolume : kMissVolume);
  } else {
    zw::log::Warning("TossTarget::OnTriggerEnter, no PlayerScore; the item is not booked");
  }
  ++bookings_;
  projectile->SetScoredRight(hit);
  projectile->SetAlreadyScored(true);
  zw::World::Get().Destroy(item, destroyDelay);
}

// On false, pixel has not been set and must not be used. An anchor that is inactive, has no widget
// or is not shown falls through to the camera projection.
bool TossTarget::PointsPosition(zw::Vec2& pixel) const {
  if (const zw::GameObject* anchor = pointsAnchor.Get(); anchor && anchor->activeInHierarchy()) {
    if (const zw::Widget* w = anchor->GetComponent<zw::Widget>(); w && w->IsShown()) {
      pixel = w->ScreenRect().center();
      return true;
    }
  }
  const zw::Camera* camera = zw::Camera::Current();
  if (!camera) return false;
  const zw::Vec3 p = camera->WorldToScreenPoint(transform().position());
  // A point behind the camera has no meaningful pixel. The negated form also rejects NaN.
  if (!(p.z > 0)) return false;
  pixel = {p.x, p.y};
  return true;
}

void TossTarget::ShowPoints(int points, zw::Color color, bool hit) {
  // Looked up once: the search allocates.
  if (!pointsText.Get()) pointsText = zw::FloatingText::Find();
  zw::FloatingText* text = pointsText.Get();
  zw::Vec2 pixel;
  // Only the display is skipped here; the score has already changed.
  if (!text || !PointsPosition(pixel)) return;
  text->Show(pixel, points, color, kStayDuration);
  // A right item sparkles at its volume, a wrong one raises a puff.
  text->ShowBurst(pixel, hit ? zw::BurstKind::Sparkle : zw::BurstKind::Puff);
}

ZW_REGISTER_COMPONENT(TossTarget);
