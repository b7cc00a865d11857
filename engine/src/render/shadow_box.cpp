#include "render/shadow_box.h"

#include <cmath>

namespace zw {
namespace {

constexpr float kBoxSteps = 8;  // a still view's box moves in steps of its radius / kBoxSteps

// A few texels of room, for the snap onto the texel grid and the filter.
float WithTexelMargin(float radius, int mapSize) { return radius * (1.0f + 4.0f / static_cast<float>(mapSize)); }

// Onto the texel grid across the light, so that a box that moves moves by
// whole texels and shadow edges stay put.
Vec3 OnTexelGrid(Vec3 c, float radius, int mapSize) {
  const float texel = 2.0f * radius / static_cast<float>(mapSize);
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  return c;
}

}  // namespace

bool ShadowBox::Holds(const Vec3& c, float r) const {
  const Vec3 d = glm::abs(c - centre) + Vec3(r);
  return d.x <= radius && d.y <= radius && d.z <= radius;
}

float RoundShadowRadiusUp(float r) { return std::exp2(std::ceil(std::log2(r) * 8.0f) / 8.0f); }

ShadowBox FitShadowBox(const Vec3& centre, float radius, int mapSize) {
  const float step = radius / kBoxSteps;
  ShadowBox box;
  box.radius = WithTexelMargin(radius + 0.5f * step, mapSize);
  box.centre = OnTexelGrid((glm::floor(centre / step) + 0.5f) * step, box.radius, mapSize);
  return box;
}

ShadowBox LeadShadowBox(const Vec3& centre, float radius, const Vec3& motion, int mapSize) {
  // From where the sphere is to where it will be kShadowLeadFrames on.
  const Vec3 half = motion * (0.5f * kShadowLeadFrames);
  ShadowBox box;
  box.radius = WithTexelMargin(RoundShadowRadiusUp(radius + glm::length(half)), mapSize);
  box.centre = OnTexelGrid(centre + half, box.radius, mapSize);
  return box;
}

ShadowBox ShadowBoxTracker::Choose(Handle<Camera> camera, uint64_t frame, const Vec3& lightDir, const Vec3& centre,
                                   float radius, int mapSize) {
  const bool sameView = valid_ && camera == camera_ && lightDir == lightDir_ && mapSize == mapSize_;
  const bool sameSphere = centre == centre_ && radius == radius_;
  ShadowBox box;
  if (sameView && frame == frame_ && sameSphere) {
    box = box_;  // drawn again in the same frame
  } else if (sameView && frame == frame_ + 1 && !sameSphere) {
    // Moving on from the frame before: the box stays while it holds the view.
    box = box_.Holds(centre, radius) ? box_ : LeadShadowBox(centre, radius, centre - centre_, mapSize);
  } else {
    box = FitShadowBox(centre, radius, mapSize);
  }
  camera_ = camera;
  frame_ = frame;
  lightDir_ = lightDir;
  centre_ = centre;
  radius_ = radius;
  mapSize_ = mapSize;
  box_ = box;
  valid_ = true;
  return box;
}

}  // namespace zw
