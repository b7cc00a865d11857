/*
 * Showers paper pieces over the widget's rectangle, once for each call of Burst. Burst gives every
 * piece a random start and motion and sets falling_, which Update and Draw check before doing
 * anything; Update clears it when the lifetime is over. A piece's x is a fraction of the frame's
 * width, while its y is a distance from the frame's top edge.
 */
#include "engine/ui/confetti.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/random.h"
#include "engine/time.h"
#include "engine/ui/draw_context.h"

namespace zw {
namespace {
constexpr std::array<Color, 6> kPaper = {Color{1.0f, 0.82f, 0.2f, 1}, Color{0.95f, 0.3f, 0.35f, 1},
                                         Color{0.3f, 0.75f, 1.0f, 1},  Color{0.45f, 0.9f, 0.4f, 1},
                                         Color{0.85f, 0.45f, 1.0f, 1}, Color{1, 1, 1, 1}};
}

void Confetti::Reflect(FieldBuilder<Confetti>& f) {
  ReflectWidget(f);
  f.Field("pieces", &Confetti::pieces).Field("fallSpeed", &Confetti::fallSpeed).Field("lifetime", &Confetti::lifetime);
}

void Confetti::Awake() { pieces_.resize(static_cast<size_t>(std::clamp(pieces, 0, 1000))); }

void Confetti::Burst() {
  // A burst from a panel that wakes up with this widget may come before Awake.
  if (pieces_.size() != static_cast<size_t>(std::clamp(pieces, 0, 1000))) Awake();
  Random& r = Random::Looks();
  for (Piece& p : pieces_) {
    // Pieces start above the top edge and arrive spread out in time. Start height and speed both
    // scale with fallSpeed, so the latest possible arrival is 0.9 / 0.6 = 1.5 seconds, whatever
    // fallSpeed is.
    p.position = {r.Range(0.0f, 1.0f), r.Range(-0.9f, -0.05f) * fallSpeed};
    p.velocity = {r.Range(-0.05f, 0.05f), fallSpeed * r.Range(0.6f, 1.3f)};
    p.angle = r.Range(0.0f, 360.0f);
    p.spin = r.Range(-400.0f, 400.0f);
    p.sway = r.Range(0.01f, 0.04f);
    p.phase = r.Range(0.0f, 6.28f);
    p.size = {r.Range(8.0f, 13.0f), r.Range(14.0f, 22.0f)};
    p.color = kPaper[static_cast<size_t>(r.Range(0, static_cast<int>(kPaper.size())))];
  }
  age_ = 0;
  // With no pieces this stays 0, and Update and Draw return at once.
  falling_ = static_cast<int>(pieces_.size());
}

void Confetti::Update() {
  if (falling_ <= 0) return;
  // Unscaled time keeps the shower falling while the game's time scale is zero.
  const float dt = Time::Get().unscaledDeltaTime();
  age_ += dt;
  for (Piece& p : pieces_) {
    // The sway is added to the sideways speed, not the position; the random phase keeps the pieces
    // from swinging in step.
    p.position.x += (p.velocity.x + p.sway * std::sin(age_ * 3.0f + p.phase)) * dt;
    p.position.y += p.velocity.y * dt;
    p.angle += p.spin * dt;
  }
  if (age_ >= lifetime) falling_ = 0;
}

void Confetti::Draw(UiDrawContext& ctx, const UiFrame& frame) {
  if (falling_ <= 0 || !ctx.drawing()) return;
  // The shower thins out over its last second.
  const float fade = std::clamp(lifetime - age_, 0.0f, 1.0f) * frame.alpha;
  OverlayQuad q;
  for (const Piece& p : pieces_) {
    const float y = frame.rect.y + p.position.y;
    // The margin of 30 exceeds the longest piece (22), so pieces do not pop in or out at the
    // edges.
    if (y < frame.rect.y - 30 || y > frame.rect.bottom() + 30) continue;
    const float x = frame.rect.x + p.position.x * frame.rect.w;
    // A piece turning about its long axis shows its width shrinking and growing.
    const float turn = 0.35f + 0.65f * std::abs(std::cos(glm::radians(p.angle) * 0.7f + p.phase));
    const Vec2 size{p.size.x * turn, p.size.y};
    q.position = Vec2{x - size.x * 0.5f, y - size.y * 0.5f} * ctx.scale;
    q.size = size * ctx.scale;
    q.rotationDeg = p.angle;
    q.color = Vec4(p.color.r * color.r, p.color.g * color.g, p.color.b * color.b, fade * color.a);
    q.texture = nullptr;
    q.clip = {0, 0, 0, 0};
    ctx.PixelQuad(q);
  }
}

ZW_REGISTER_COMPONENT(Confetti);

}  // namespace zw
