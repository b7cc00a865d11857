// The shadow map keeps the still casters' image apart from the moving ones:
// the picture stays what drawing every caster afresh gives, a caster's
// shadow follows it when it moves and leaves nothing behind, and the static
// image is drawn again only when it has to be.
#include "engine/render/light.h"
#include "engine/render/render_fixture.h"

namespace zw::test {
namespace {

class ShadowCache : public RenderFixture {
 protected:
  // A ground, a still box and a box that the tests move, under a sun that
  // throws their shadows towards +x; the camera looks down on them.
  void MakeScene(Vec3 groundSize = {20, 1, 20}) {
    renderer->SetKeepStillPictures(false);  // every frame draws the scene
    GameObject* ground = engine->world().CreateObject(Named("Ground"));
    auto* gf = ground->AddComponent<MeshFilter>();
    gf->shape = MeshShape::Plane;
    gf->size = groundSize;
    ground->AddComponent<MeshRenderer>();
    still = MakeBox({-2, 0.5f, 0}, {1, 1, 1}, {1, 1, 1, 1}, true);
    mover = MakeBox({1, 0.5f, 0}, {1, 1, 1}, {1, 1, 1, 1}, true);
    GameObject* sunObj = engine->world().CreateObject(Named("Sun", {0, 0, 0}, QuatFromEulerDeg({50, 90, 0})));
    Light* sun = sunObj->AddComponent<Light>();
    sun->shadows = true;
    sun->shadowStrength = 1;
    cam = MakeCamera({0, 8, -4});
    cam->transform().LookAt({0, 0, 0.5f});
  }
  // The ground's brightness at a world point on it.
  float Ground(float x, float z) const {
    const Vec3 s = cam->WorldToScreenPoint({x, 0, z});
    return Pixel(static_cast<int>(s.x), static_cast<int>(s.y)).g;
  }
  // Frames of a still scene until every caster counts as still.
  void Settle() {
    for (int i = 0; i < 40; ++i) Frame();
  }

  MeshRenderer* still = nullptr;
  MeshRenderer* mover = nullptr;
  Camera* cam = nullptr;
};

TEST_F(ShadowCache, AStillSceneDrawsItsShadowsOnceAndKeepsThePicture) {
  MakeScene();
  Frame();
  const std::vector<uint8_t> first = pixels;
  EXPECT_EQ(renderer->stats().shadowStaticDrawn, 1);
  EXPECT_LT(Ground(-1, 0), Ground(-3, 2) * 0.5f) << "no shadow beside the still box";
  Settle();
  EXPECT_EQ(renderer->stats().shadowStaticDrawn, 0);
  EXPECT_EQ(renderer->stats().shadowMovingDrawn, 0);
  EXPECT_EQ(renderer->stats().shadowReused, 1);
  EXPECT_EQ(renderer->stats().shadowCasters, 3);
  EXPECT_TRUE(pixels == first) << "the picture changed";
}

TEST_F(ShadowCache, AMovingCasterTakesItsShadowAlongAndThenRejoinsTheStillOnes) {
  MakeScene();
  Settle();
  const float lit = Ground(-3, 2);
  ASSERT_LT(Ground(2, 0), lit * 0.5f) << "no shadow beside the box that will move";

  // It starts moving: the static image is drawn once without it, and from
  // then on only the moving box is drawn over a copy of it.
  int staticDrawn = 0, movingDrawn = 0;
  for (int i = 1; i <= 10; ++i) {
    mover->transform().SetPosition({1, 0.5f, 0.25f * static_cast<float>(i)});
    Frame();
    staticDrawn += renderer->stats().shadowStaticDrawn;
    movingDrawn += renderer->stats().shadowMovingDrawn;
  }
  EXPECT_EQ(staticDrawn, 1);
  EXPECT_EQ(movingDrawn, 10);
  // Its shadow went with it (nothing left where it stood) and the still
  // box's stayed.
  EXPECT_NEAR(Ground(2, 0), lit, 0.05f) << "a stale shadow where the box stood";
  EXPECT_LT(Ground(2, 2.5f), lit * 0.5f) << "no shadow beside the box where it went";
  EXPECT_LT(Ground(-1, 0), lit * 0.5f) << "the still box lost its shadow";

  // A jump (still moving) to beside the still box, whose shadow reaches into
  // the part of the map drawn again.
  mover->transform().SetPosition({-2, 0.5f, 1.1f});
  Frame();
  EXPECT_EQ(renderer->stats().shadowStaticDrawn, 0);
  EXPECT_NEAR(Ground(2, 2.5f), lit, 0.05f) << "a stale shadow where the box was";
  EXPECT_LT(Ground(-1, 1.1f), lit * 0.5f) << "no shadow beside the box where it jumped";
  const std::vector<uint8_t> moving = pixels;

  // It stops: once it has stood still for a while it joins the static image,
  // drawn again only where the box stood and stands, which gives the same
  // picture as the one drawn while it moved.
  staticDrawn = 0;
  int staticPatched = 0, changedPictures = 0;
  for (int i = 0; i < 40; ++i) {
    Frame();
    staticDrawn += renderer->stats().shadowStaticDrawn;
    staticPatched += renderer->stats().shadowStaticPatched;
    changedPictures += pixels != moving;
  }
  EXPECT_EQ(changedPictures, 0);
  EXPECT_EQ(staticDrawn, 0);
  EXPECT_EQ(staticPatched, 1);
  EXPECT_EQ(renderer->stats().shadowMovingDrawn, 0);
}

TEST_F(ShadowCache, OnlyTheCastersThatMovedThisFrameAreDrawnAgain) {
  MakeScene();
  MeshRenderer* other = MakeBox({-2, 0.5f, 3}, {1, 1, 1}, {1, 1, 1, 1}, true);
  Settle();
  const float lit = Ground(-3, -2);
  // Both move for a few frames, then only one: the one standing still in
  // between keeps its shadow and is not drawn again.
  for (int i = 1; i <= 3; ++i) {
    mover->transform().SetPosition({1, 0.5f, 0.25f * static_cast<float>(i)});
    other->transform().SetPosition({-2, 0.5f, 3 + 0.1f * static_cast<float>(i)});
    Frame();
  }
  for (int i = 4; i <= 6; ++i) {
    mover->transform().SetPosition({1, 0.5f, 0.25f * static_cast<float>(i)});
    Frame();
    EXPECT_EQ(renderer->stats().shadowMovingDrawn, 1) << "frame " << i;
  }
  EXPECT_LT(Ground(-1, 3.3f), lit * 0.5f) << "the box standing still lost its shadow";
  EXPECT_NEAR(Ground(2, 0), lit, 0.05f) << "a stale shadow where the moving box stood";
  // Once both settle, the picture drawn from the static image is the same.
  const std::vector<uint8_t> moving = pixels;
  int changedPictures = 0;
  for (int i = 0; i < 40; ++i) {
    Frame();
    changedPictures += pixels != moving;
  }
  EXPECT_EQ(changedPictures, 0);
}

TEST_F(ShadowCache, ACasterRemovedOrAddedRedrawsTheStaticImageWhereItIs) {
  MakeScene();
  Settle();
  const std::vector<uint8_t> both = pixels;
  mover->castShadows = false;
  Frame();
  EXPECT_EQ(renderer->stats().shadowStaticDrawn, 0);
  EXPECT_EQ(renderer->stats().shadowStaticPatched, 1);
  EXPECT_NEAR(Ground(2, 0), Ground(-3, 2), 0.05f) << "the shadow of a caster that stopped casting stayed";
  EXPECT_LT(Ground(-1, 0), Ground(-3, 2) * 0.5f) << "the other box lost its shadow";
  mover->castShadows = true;
  Frame();
  EXPECT_EQ(renderer->stats().shadowStaticPatched, 1);
  EXPECT_TRUE(pixels == both) << "the picture changed";
  // Both gone and back in one frame each: still the same picture.
  mover->castShadows = still->castShadows = false;
  Frame();
  mover->castShadows = still->castShadows = true;
  Frame();
  EXPECT_TRUE(pixels == both) << "the picture changed";
}

TEST_F(ShadowCache, ACameraThatMovesALittleKeepsTheStaticImage) {
  // A ground much wider than the view: the light's box follows the view.
  MakeScene({200, 1, 200});
  Settle();
  int staticDrawn = 0;
  for (int i = 1; i <= 20; ++i) {
    cam->transform().SetPosition({0.01f * static_cast<float>(i), 8, -4});
    Frame();
    staticDrawn += renderer->stats().shadowStaticDrawn;
    EXPECT_EQ(renderer->stats().shadowMovingDrawn, 0);
  }
  EXPECT_LE(staticDrawn, 1);
  // A long way off, the box follows.
  cam->transform().SetPosition({30, 8, -4});
  Frame();
  EXPECT_EQ(renderer->stats().shadowStaticDrawn, 1);
}

}  // namespace
}  // namespace zw::test
