// The engine's test scene drawn: its objects, lit and shadowed.
#include "engine/render/render_fixture.h"
#include "support/test_env.h"

namespace zw::test {
namespace {

// The engine test scene other modules build on: its objects and a lit,
// shadowed picture with the red ball where the camera says.
TEST_F(RenderFixture, EngineTestSceneDraws) {
  engine->world().SetAssetsDir(zw_test::AssetsDir());
  const SceneLoadResult loaded = engine->world().LoadScene("EngineTest");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  for (const char* path : {"Ground", "Pedestal", "Ball", "Box/Bottom", "Box/Left", "Box/Right", "Box/Back",
                           "Box/Front", "Main Camera", "Sun"})
    EXPECT_NE(engine->world().FindByPath(path), nullptr) << path;
  Camera* cam = Camera::Current();
  ASSERT_NE(cam, nullptr);
  Frame();
  EXPECT_GE(renderer->stats().shadowCasters, 7);  // all but the ground
  const Vec3 ball = cam->WorldToScreenPoint(engine->world().FindByPath("Ball")->transform().position());
  const Vec4 p = Pixel(static_cast<int>(ball.x), static_cast<int>(ball.y));
  EXPECT_GT(p.r, 0.6f);
  EXPECT_LT(p.g, 0.35f);
}

}  // namespace
}  // namespace zw::test
