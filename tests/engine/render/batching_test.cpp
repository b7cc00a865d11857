// Opaque objects that draw alike share one instanced draw: each still shows
// where and how it would alone, and objects that differ are not drawn with it.
#include <vector>

#include "engine/render/light.h"
#include "render_fixture.h"

namespace zw::test {
namespace {

struct Placed {
  Vec3 position;
  Vec3 eulerDeg;
  Vec3 scale;
  Color color;
};

class Batching : public RenderFixture {
 protected:
  // A sun, a camera and the boxes, each made active or not.
  void Build(const std::vector<Placed>& boxes) {
    GameObject* sunObj = engine->world().CreateObject(Named("Sun", {0, 0, 0}, QuatFromEulerDeg({40, 30, 0})));
    sunObj->AddComponent<Light>();
    cam = MakeCamera({0, 0, -8});
    for (const Placed& p : boxes) {
      ObjectDef def = Named("Box", p.position, QuatFromEulerDeg(p.eulerDeg));
      def.localScale = p.scale;
      GameObject* o = engine->world().CreateObject(def);
      auto* f = o->AddComponent<MeshFilter>();
      f->shape = MeshShape::Box;
      auto* r = o->AddComponent<MeshRenderer>();
      r->color = p.color;
      r->lit = true;
      objects.push_back(o);
    }
  }
  Vec4 PixelAt(Vec3 world) {
    const Vec3 s = cam->WorldToScreenPoint(world);
    return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }
  Camera* cam = nullptr;
  std::vector<GameObject*> objects;
};

TEST_F(Batching, AlikeObjectsShareOneDrawAndEachLooksAsItWouldAlone) {
  const Color grey{0.8f, 0.8f, 0.8f, 1};
  const std::vector<Placed> boxes = {
      {{-3, 1, 0}, {0, 0, 0}, {1, 1, 1}, grey},
      {{-1, 1, 0}, {0, 45, 20}, {1, 1, 1}, grey},    // turned: its own normals
      {{1, 1, 0}, {30, 0, 0}, {1, 2, 0.5f}, grey},   // stretched
      {{3, 1, 0}, {0, 0, 0}, {1, 1, 1}, grey},
      {{-2, -1.5f, 0}, {0, 0, 0}, {1, 1, 1}, {0.9f, 0.2f, 0.2f, 1}},  // another colour
      {{2, -1.5f, 0}, {0, 0, 0}, {-1, 1, 1}, grey},  // mirrored: the other winding
  };
  Build(boxes);
  Frame();
  EXPECT_EQ(renderer->stats().instancedDraws, 1);
  EXPECT_EQ(renderer->stats().drawCalls, 3);
  std::vector<Vec4> together;
  for (const Placed& p : boxes) together.push_back(PixelAt(p.position));

  // Each box alone, drawn by itself.
  for (size_t k = 0; k < boxes.size(); ++k) {
    for (size_t i = 0; i < objects.size(); ++i) objects[i]->SetActive(i == k);
    Frame();
    EXPECT_EQ(renderer->stats().instancedDraws, 0);
    const Vec4 alone = PixelAt(boxes[k].position);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(together[k][c], alone[c], 1.5f / 255) << "box " << k << " channel " << c;
    EXPECT_GT(alone.r, 0.1f) << "box " << k << " is not drawn";
  }
}

}  // namespace
}  // namespace zw::test
