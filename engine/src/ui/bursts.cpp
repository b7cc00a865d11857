/*
 * Runs short-lived decorative pieces, bright sparkles and soft puffs, from one fixed array that
 * Take hands out in a ring. Emit fills pieces for a burst, Advance ages and moves them and retires
 * the expired, and Draw paints the live ones through the skin without changing them. Positions
 * stay in the units given to Emit, so the caller converts them first.
 */
#include "engine/ui/bursts.h"

#include <algorithm>
#include <cmath>

#include "engine/random.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/skin.h"

namespace zw {
namespace {
constexpr int kSparkles = 12;
constexpr int kPuffs = 7;
constexpr float kDrag = 3.5f;  // velocity lost per second (fraction)
}  // namespace

Bursts::Piece& Bursts::Take() {
  // The oldest piece is reused when all are busy.
  Piece& p = pieces_[static_cast<size_t>(next_)];
  next_ = (next_ + 1) % kPieces;
  return p;
}

void Bursts::Emit(Vec2 at, BurstKind kind) {
  Random& r = Random::Looks();
  const int count = kind == BurstKind::Sparkle ? kSparkles : kPuffs;
  for (int i = 0; i < count; ++i) {
    Piece& p = Take();
    // Clears what the previous burst left: sparkles never set grow and puffs never set spin.
    p = {};
    p.live = true;
    p.kind = kind;
    // Each piece gets its own slice of the circle and a random shift of up to 0.8 of it. With 12
    // sparkles a slice is 30 degrees, so piece 2 flies out between 60 and 84 degrees.
    const float a = glm::radians(360.0f * (static_cast<float>(i) + r.Range(0.0f, 0.8f)) / static_cast<float>(count));
    const Vec2 dir{std::cos(a), std::sin(a)};
    if (kind == BurstKind::Sparkle) {
      p.position = at + dir * 8.0f;
      p.velocity = dir * r.Range(300.0f, 480.0f);
      p.lifetime = r.Range(0.5f, 0.75f);
      p.size = r.Range(22.0f, 34.0f);
      p.spin = r.Range(-360.0f, 360.0f);
      p.color = r.Value() < 0.6f ? Color{1.0f, 0.86f, 0.25f, 1} : Color{0.6f, 1.0f, 0.55f, 1};
    } else {
      p.position = at + dir * 6.0f;
      p.velocity = dir * r.Range(70.0f, 130.0f) + Vec2{0, -40};
      p.lifetime = r.Range(0.55f, 0.75f);
      p.size = r.Range(44.0f, 60.0f);
      p.grow = r.Range(90.0f, 130.0f);
      p.color = {0.5f, 0.47f, 0.45f, 0.8f};
    }
  }
}

void Bursts::Advance(float dt) {
  dt = std::max(dt, 0.0f);
  // A step of 0.02 s keeps 0.93 of the speed. Without the floor at 0, a step longer than about
  // 0.29 s would turn the pieces back.
  const float keep = std::max(0.0f, 1 - kDrag * dt);
  for (Piece& p : pieces_) {
    if (!p.live) continue;
    p.age += dt;
    if (p.age >= p.lifetime) {
      p.live = false;
      continue;
    }
    p.position += p.velocity * dt;
    p.velocity *= keep;
    p.angle += p.spin * dt;
    p.size += p.grow * dt;
  }
}

int Bursts::live() const {
  return static_cast<int>(std::count_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.live; }));
}

void Bursts::Draw(UiDrawContext& ctx, float alpha) const {
  if (!ctx.skin) return;
  for (const Piece& p : pieces_) {
    if (!p.live) continue;
    const float t = p.age / p.lifetime;
    // Full strength for the first half of the life, then linear to nothing: t = 0.75 gives 0.5.
    const float fade = (t < 0.5f ? 1 : 1 - (t - 0.5f) * 2) * alpha;
    const float s = p.kind == BurstKind::Sparkle ? p.size * (1 - 0.5f * t) : p.size;
    const UiRect rect{p.position.x - s * 0.5f, p.position.y - s * 0.5f, s, s};
    const Color c{p.color.r, p.color.g, p.color.b, p.color.a * fade};
    if (p.kind == BurstKind::Sparkle) ctx.skin->Icon(ctx, rect, UiIcon::Star, c, p.angle);
    else ctx.skin->Puff(ctx, rect, c);
  }
}

}  // namespace zw
