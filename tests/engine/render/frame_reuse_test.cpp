// Resting and drawing on demand: frames that are not drawn afresh show the
// same picture as frames that are.
#include <memory>
#include <vector>

#include "engine/render/light.h"
#include "engine/render/overlay.h"
#include "render_fixture.h"

namespace zw::test {
namespace {

class FrameReuse : public RenderFixture {
 protected:
  // A lit scene with a shadow, so the kept picture has something to get wrong.
  void MakeScene() {
    MakeCamera({0, 1, -5});
    box = MakeBox({0, 0, 0}, {1, 1, 1}, {0.9f, 0.3f, 0.2f, 1}, true);
    MakeBox({0, -0.75f, 0}, {6, 0.5f, 6}, {0.8f, 0.8f, 0.8f, 1}, true);
    GameObject* sun = engine->world().CreateObject(Named("Sun", {0, 5, 0}, glm::quat(glm::radians(Vec3(60, 30, 0)))));
    Light* l = sun->AddComponent<Light>();
    l->shadows = true;
  }
  void SubmitQuad(Color color) {
    OverlayQuad q;
    q.position = {4, 4};
    q.size = {20, 10};
    q.color = color.ToVec4();
    renderer->SubmitOverlayQuad(q);
  }
  MeshRenderer* box = nullptr;
};

TEST_F(FrameReuse, AStillSceneIsKeptAndShowsTheSamePicture) {
  MakeScene();
  Frame();
  const std::vector<uint8_t> first = pixels;
  EXPECT_TRUE(renderer->stats().sceneDrawn);
  Frame();  // the same again: its picture is kept
  Frame();
  EXPECT_FALSE(renderer->stats().sceneDrawn);
  EXPECT_TRUE(renderer->stats().sceneReused);
  EXPECT_FALSE(renderer->stats().presented);
  EXPECT_EQ(pixels, first);

  // A changed overlay over the still scene: drawn over the kept picture.
  SubmitQuad({0, 1, 0, 1});
  Frame();
  EXPECT_TRUE(renderer->stats().sceneReused);
  EXPECT_TRUE(Near(Pixel(10, 8), {0, 1, 0}));
  // And gone again the frame after, as quads are.
  Frame();
  EXPECT_EQ(pixels, first);

  // Anything moving draws afresh.
  box->transform().SetPosition({0.5f, 0, 0});
  Frame();
  EXPECT_TRUE(renderer->stats().sceneDrawn);
  EXPECT_NE(pixels, first);
  box->color = {0.2f, 0.3f, 0.9f, 1};
  Frame();
  EXPECT_TRUE(renderer->stats().sceneDrawn);
}

TEST_F(FrameReuse, OnDemandDrawsOnlyRequestedFramesWithTheSamePictures) {
  MakeScene();
  box->transform().SetPosition({-0.5f, 0, 0});
  Frame();
  const std::vector<uint8_t> drawn = pixels;

  renderer->SetDrawOnDemand(true);
  box->transform().SetPosition({0.5f, 0, 0});
  engine->RunFrame();
  EXPECT_FALSE(renderer->lastFrameDrawn());
  EXPECT_FALSE(renderer->stats().sceneDrawn);
  ASSERT_TRUE(renderer->ReadPixels(pixels, width, height));
  EXPECT_EQ(pixels, drawn);  // the last drawn picture stays

  renderer->RequestFrame();
  Frame();
  EXPECT_TRUE(renderer->lastFrameDrawn());
  const std::vector<uint8_t> requested = pixels;
  EXPECT_NE(requested, drawn);

  // Drawn the ordinary way, the same frame looks the same.
  renderer->SetDrawOnDemand(false);
  Frame();
  EXPECT_EQ(pixels, requested);
}

}  // namespace
}  // namespace zw::test
