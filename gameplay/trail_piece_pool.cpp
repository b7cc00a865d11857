/*
 * Hands out copies of trail piece templates and takes them back when their time is up. Drop looks
 * for a hidden copy of the same template and instantiates one only when there is none; Update
 * hides expired copies, which makes them available again. The pool is reached through a global
 * handle, filled either by Instance or by the Awake of a pool that already stands in the scene.
 */
#include "gameplay/trail_piece_pool.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/world.h"

namespace {
// Enough for two trails at 60 frames a second without growing.
constexpr size_t kInitialCapacity = 48;
zw::Handle<TrailPiecePool> g_pool;
}  // namespace

TrailPiecePool* TrailPiecePool::Instance() {
  if (TrailPiecePool* p = g_pool.Get()) return p;
  zw::World* world = zw::World::Current();
  if (!world) return nullptr;
  zw::ObjectDef def;
  def.name = "Trail Pieces";
  TrailPiecePool* pool = world->CreateObject(def)->AddComponent<TrailPiecePool>();
  g_pool = pool;
  return pool;
}

void TrailPiecePool::Awake() {
  pieces_.reserve(kInitialCapacity);
  // The first live pool keeps the handle; a later one does not replace it.
  if (!g_pool.Get()) g_pool = this;
}

void TrailPiecePool::OnDestroy() {
  // The pieces are separate roots: they go with the pool.
  for (Piece& p : pieces_)
    if (zw::GameObject* o = p.object.Get()) zw::World::Get().Destroy(o);
  pieces_.clear();
}

int TrailPiecePool::shownCount() const {
  return static_cast<int>(std::count_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.shown; }));
}

void TrailPiecePool::Hide(Piece& p) {
  p.shown = false;
  if (zw::GameObject* o = p.object.Get()) o->SetActive(false);
}

zw::GameObject* TrailPiecePool::Drop(const zw::GameObject& pieceTemplate, zw::Vec3 position, zw::Quat rotation,
                                     float lifetime) {
  const float now = zw::Time::Get().time();
  Piece* slot = nullptr;
  for (Piece& p : pieces_) {
    if (!p.object.Get()) continue;
    // Pieces are matched by template object, so two templates that look alike do not share copies.
    if (!p.shown && p.source.Get() == &pieceTemplate) {
      slot = &p;
      break;
    }
  }
  if (!slot) {
    // Drop pieces whose objects went (a scene change), then grow.
    std::erase_if(pieces_, [](const Piece& p) { return !p.object.Get(); });
    zw::GameObject* copy = zw::World::Get().Instantiate(pieceTemplate, position, rotation);
    if (!copy) return nullptr;
    copy->SetActive(false);
    pieces_.push_back({copy, const_cast<zw::GameObject*>(&pieceTemplate), 0, false});
    // Taken after push_back, which may move the vector's elements.
    slot = &pieces_.back();
  }
  zw::GameObject* o = slot->object.Get();
  o->transform().SetPosition(position);
  o->transform().SetRotation(rotation);
  // A reused piece may have been shrunk by its TossTrail, so the template's scale is restored at
  // each drop.
  o->transform().SetLocalScale(pieceTemplate.transform().localScale());
  o->SetActive(true);
  slot->shown = true;
  slot->hideAt = now + lifetime;
  return o;
}

void TrailPiecePool::Update() {
  const float now = zw::Time::Get().time();
  for (Piece& p : pieces_)
    if (p.shown && now >= p.hideAt) Hide(p);
}

ZW_REGISTER_COMPONENT(TrailPiecePool);
