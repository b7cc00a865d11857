#pragma once
// Where the sun's shadow map lies: a square box in the light's view around
// the part of the camera's view that takes shadows. A still view gets the
// tightest box of a coarse grid; a moving view keeps its box for as long as
// the box still holds it and then gets one that leads the motion by a few
// frames, so a fast camera move redraws the map every few frames instead of
// every frame (its shadows are a little softer while it moves).
#include <cstdint>

#include "engine/handle.h"
#include "engine/math.h"

namespace zw {

class Camera;

struct ShadowBox {
  Vec3 centre{0};    // in the light's view: x and y across the light, z along it
  float radius = 0;  // half the side
  // True when the sphere lies wholly inside.
  bool Holds(const Vec3& c, float r) const;
  bool operator==(const ShadowBox& o) const { return centre == o.centre && radius == o.radius; }
};

// Rounded up to one of eight steps per doubling, so that sizes that change a
// little give the same box.
float RoundShadowRadiusUp(float r);

// The box of a still view's sphere (centre in the light's view): its centre
// in the middle of a cell of a grid of radius / 8, grown to hold the sphere
// anywhere in that cell, then onto the map's texel grid.
ShadowBox FitShadowBox(const Vec3& centre, float radius, int mapSize);
// The box of a sphere that moves by `motion` a frame: it holds the sphere for
// the next kShadowLeadFrames frames of the same motion.
constexpr float kShadowLeadFrames = 4;
ShadowBox LeadShadowBox(const Vec3& centre, float radius, const Vec3& motion, int mapSize);

// Chooses each frame's box from the view's sphere and what it did the frame
// before (for the same camera and the same light).
class ShadowBoxTracker {
 public:
  ShadowBox Choose(Handle<Camera> camera, uint64_t frame, const Vec3& lightDir, const Vec3& centre, float radius,
                   int mapSize);
  void Reset() { *this = ShadowBoxTracker{}; }

 private:
  Handle<Camera> camera_;
  uint64_t frame_ = 0;
  Vec3 lightDir_{0};
  Vec3 centre_{0};
  float radius_ = 0;
  int mapSize_ = 0;
  ShadowBox box_;
  bool valid_ = false;
};

}  // namespace zw
