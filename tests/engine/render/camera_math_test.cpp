// Camera point conversions (no drawing needed): screen points are pixels from
// the top-left, z is the distance in front of the camera.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/world.h"

namespace zw::test {
namespace {

class CameraMath : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineDef cfg;
    cfg.headless = true;
    cfg.createModules = false;  // sizes come from the configured screen
    cfg.width = 800;
    cfg.height = 600;
    engine = std::make_unique<Engine>(cfg);
    ObjectDef def;
    def.name = "Camera";
    def.localPosition = {1, 2, -3};
    GameObject* o = engine->world().CreateObject(def);
    cam = o->AddComponent<Camera>();
  }
  std::unique_ptr<Engine> engine;
  Camera* cam = nullptr;
};

float DistanceToRay(const Ray& r, Vec3 p) { return glm::length(glm::cross(p - r.origin, r.direction)); }

TEST_F(CameraMath, ScreenPointsAndRaysRoundTrip) {
  struct Case {
    const char* name;
    bool ortho;
    Vec3 euler;
    Vec4 rect;
  };
  const Case cases[] = {
      {"perspective", false, {0, 0, 0}, {0, 0, 1, 1}},
      {"perspective turned", false, {15, -35, 10}, {0, 0, 1, 1}},
      {"perspective in the right half", false, {5, 20, 0}, {0.5f, 0, 0.5f, 1}},
      {"orthographic", true, {0, 0, 0}, {0, 0, 1, 1}},
      {"orthographic turned, lower half", true, {30, 60, 0}, {0, 0.5f, 1, 0.5f}},
  };
  const Vec3 points[] = {{1, 2, 5}, {2.5f, 3, 4}, {-1, 0.5f, 10}, {3, 4, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cam->orthographic = c.ortho;
    cam->transform().SetLocalRotation(QuatFromEulerDeg(c.euler));
    cam->rect = c.rect;
    for (Vec3 local : points) {
      // Points placed in front of the camera, whichever way it looks.
      const Vec3 p = cam->transform().position() + cam->transform().rotation() * (local - Vec3(1, 2, -3) + Vec3(0, 0, 2));
      const Vec3 s = cam->WorldToScreenPoint(p);
      const Vec3 back = cam->ScreenToWorldPoint(s);
      EXPECT_NEAR(glm::length(back - p), 0.0f, 1e-3f);
      const Ray ray = cam->ScreenPointToRay({s.x, s.y});
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
      EXPECT_NEAR(DistanceToRay(ray, p), 0.0f, 1e-3f);
      EXPECT_GT(glm::dot(ray.direction, cam->transform().forward()), 0.0f);
      if (c.ortho) {
        EXPECT_NEAR(glm::dot(ray.direction, cam->transform().forward()), 1.0f, 1e-5f);
      }
      const Vec3 v = cam->WorldToViewportPoint(p);
      EXPECT_NEAR(glm::length(cam->ViewportToWorldPoint(v) - p), 0.0f, 1e-3f);
    }
  }
}

TEST_F(CameraMath, ScreenAxesRunRightAndDown) {
  cam->transform().SetPosition({0, 0, 0});
  const Vec3 centre = cam->WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(centre.x, 400, 1e-3f);
  EXPECT_NEAR(centre.y, 300, 1e-3f);
  EXPECT_NEAR(centre.z, 10, 1e-4f);
  const Vec3 upRight = cam->WorldToScreenPoint({1, 1, 10});
  EXPECT_GT(upRight.x, 400);
  EXPECT_LT(upRight.y, 300);
  // The top-left pixel looks up and to the left.
  const Ray corner = cam->ScreenPointToRay({0, 0});
  EXPECT_LT(corner.direction.x, 0);
  EXPECT_GT(corner.direction.y, 0);
  // A vertical field of view of 60 degrees reaches the top edge at 30.
  const Ray top = cam->ScreenPointToRay({400, 0});
  EXPECT_NEAR(glm::degrees(std::atan2(top.direction.y, top.direction.z)), 30.0f, 1e-3f);
  // Orthographic: size is half the view height.
  cam->orthographic = true;
  cam->orthographicSize = 5;
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 5, 10}).y, 0.0f, 1e-3f);
  EXPECT_NEAR(cam->ScreenToWorldPoint({800, 600, 3}).x, 5.0f * 800 / 600, 1e-3f);
}

TEST_F(CameraMath, MainCameraIsTheEnabledOneTagged) {
  EXPECT_EQ(Camera::Current(), nullptr);
  cam->gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::Current(), cam);
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::Current(), nullptr);
  cam->SetEnabled(true);
  cam->gameObject().SetActive(false);
  EXPECT_EQ(Camera::Current(), nullptr);
}

}  // namespace
}  // namespace zw::test
