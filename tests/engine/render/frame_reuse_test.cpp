// Resting and drawing on demand: frames that are not drawn afresh show the
// same picture as frames that are.
#include <algorithm>
#include <memory>
#include <string>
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

// The picture without the overlay quad's corner, where SubmitQuad draws.
std::vector<uint8_t> WithoutQuad(std::vector<uint8_t> rgba, int width) {
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) std::fill_n(rgba.begin() + (y * width + x) * 4, 4, uint8_t{0});
  return rgba;
}

TEST_F(FrameReuse, AtRestAMovingSceneIsDrawnEveryNthFrameWhileTheOverlayChangesEveryFrame) {
  MakeScene();
  renderer->SetSceneFrameInterval(4);
  std::vector<uint8_t> lastDrawn, previous;
  std::string drawn, shown;
  for (int i = 0; i < 12; ++i) {
    box->transform().SetPosition({0.05f * static_cast<float>(i), 0, 0});  // it moves every frame
    const Color c = i % 2 ? Color{0, 1, 0, 1} : Color{1, 0, 1, 1};
    SubmitQuad(c);
    Frame();
    drawn += renderer->stats().sceneDrawn ? 'D' : '-';
    shown += renderer->stats().presented ? 'P' : '-';
    // A frame that draws the scene is shown by the one after it.
    if (renderer->stats().sceneDrawn) lastDrawn = WithoutQuad(pixels, width);
    if (!renderer->stats().presented) {
      // Nothing drawn and not shown: the screen still holds the frame before.
      if (!renderer->stats().sceneDrawn) {
        EXPECT_EQ(pixels, previous) << "frame " << i;
      }
      continue;
    }
    EXPECT_TRUE(Near(Pixel(10, 8), {c.r, c.g, c.b})) << "frame " << i;
    EXPECT_EQ(WithoutQuad(pixels, width), lastDrawn) << "frame " << i;
    previous = pixels;
  }
  EXPECT_EQ(drawn, "D---D---D---");
  // The frame after a drawing shows it with that frame's overlay; frames that
  // only change the overlay are shown every third time.
  EXPECT_EQ(shown, "-P---P---P--");

  // A scene that stood still since it was last drawn is drawn as soon as it moves.
  for (int i = 0; i < 5; ++i) Frame();
  box->transform().SetPosition({0.7f, 0, 0});
  Frame();
  EXPECT_TRUE(renderer->stats().sceneDrawn);

  // A requested frame (a screenshot's) shows the scene as it is now.
  box->transform().SetPosition({-0.5f, 0, 0});
  renderer->RequestFrame();
  Frame();
  EXPECT_TRUE(renderer->stats().sceneDrawn);
  const std::vector<uint8_t> now = pixels;

  // Back in play every frame is drawn; a still scene still rests.
  renderer->SetSceneFrameInterval(1);
  drawn.clear();
  for (int i = 0; i < 3; ++i) {
    box->transform().SetPosition({0.1f * static_cast<float>(i), 0, 0});
    Frame();
    drawn += renderer->stats().sceneDrawn ? 'D' : '-';
  }
  EXPECT_EQ(drawn, "DDD");
  box->transform().SetPosition({-0.5f, 0, 0});
  Frame();
  Frame();
  Frame();
  EXPECT_TRUE(renderer->stats().sceneReused);
  EXPECT_EQ(pixels, now);
}

}  // namespace
}  // namespace zw::test
