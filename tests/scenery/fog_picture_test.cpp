// SgsFog as drawn: the camera clears to the fog colour and a far object
// fades into it, while a near one keeps its colour.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/mesh_renderer.h"
#include "engine/world.h"
#include "engine/render/render_fixture.h"
#include "scenery/sgs_fog.h"

namespace {

class FogPictureTest : public zw::test::RenderFixture {};

TEST_F(FogPictureTest, TheBackdropIsTheFogColourAndFarObjectsFadeIntoIt) {
  const zw::Color fog{0.8f, 0.5f, 0.3f, 1};
  zw::Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1, 1});
  cam->clearMode = zw::CameraClear::Sky;
  cam->farClip = 400;
  // A near red box on the left, a far one (beyond the fog's end) on the right.
  MakeBox({-2, 0, 6}, {1.5f, 1.5f, 1.5f}, {1, 0, 0, 1});
  MakeBox({60, 0, 150}, {30, 30, 30}, {1, 0, 0, 1});
  zw::GameObject* o = engine->world().CreateObject(zw::test::Named("Dusk"));
  o->AddComponent<SgsFog>()->fogColor = fog;
  Frame();
  Frame();
  const zw::Vec3 want(fog.r, fog.g, fog.b);
  EXPECT_TRUE(zw::test::Near(Pixel(width / 2, 2), want));                    // the backdrop
  EXPECT_TRUE(zw::test::Near(Pixel(width * 3 / 4, height / 2), want));      // the far box
  EXPECT_TRUE(zw::test::Near(Pixel(width / 4 - 3, height / 2), {1, 0, 0}));  // the near box
}

}  // namespace
