// Headless pictures: what the renderer draws, read back pixel by pixel.
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <epoxy/gl.h>

#include "engine/log.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"
#include "render/image_io.h"
#include "render/renderer_impl.h"
#include "render/shader.h"
#include "render/shader_sources.h"
#include "render_fixture.h"
#include "support/test_env.h"

namespace zw::test {
namespace {

// The two corner checks keep the box from passing by flooding the whole picture: its colour must
// stop before the corners, where the blue clear colour shows.
TEST_F(RenderFixture, UnlitBoxOverTheClearColour) {
  MakeCamera({0, 0, -5});
  MakeBox({0, 0, 0}, {2, 2, 2}, {1, 0, 0, 1});
  Frame();
  // The sample positions below are derived from width and height, so the size read back is
  // compared with the configured one first.
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(height, kHeight);
  EXPECT_TRUE(Near(Pixel(width / 2, height / 2), {1, 0, 0}));
  EXPECT_TRUE(Near(Pixel(0, 0), {0, 0, 1}));
  EXPECT_TRUE(Near(Pixel(width - 1, height - 1), {0, 0, 1}));
}

// The picture and the camera's point conversions agree: an object up and to
// the right shows up and to the right, where WorldToScreenPoint says.
TEST_F(RenderFixture, ScreenPointsMatchThePicture) {
  Camera* cam = MakeCamera({0, 0, -5});
  // The spot is the box's centre, not a point on its surface. Seen from 5 away, the line to it
  // crosses the front face at depth 4.85, at x = 1.4 * 4.85 / 5 = 1.358, which is still inside the
  // face's 1.25 to 1.55, so the pixel is red.
  const Vec3 spot(1.4f, 0.7f, 0);
  MakeBox(spot, {0.3f, 0.3f, 0.3f}, {1, 0, 0, 1});
  Frame();
  const Vec3 s = cam->WorldToScreenPoint(spot);
  EXPECT_GT(s.x, width / 2.0f);
  EXPECT_LT(s.y, height / 2.0f);
  // The camera stands at z = -5 and the spot at z = 0, so the third component is the plain
  // distance of 5 along the view.
  EXPECT_NEAR(s.z, 5.0f, 1e-4f);
  EXPECT_TRUE(Near(Pixel(static_cast<int>(s.x), static_cast<int>(s.y)), {1, 0, 0}));
  // Mirrored either way there is only background.
  EXPECT_TRUE(Near(Pixel(width - 1 - static_cast<int>(s.x), static_cast<int>(s.y)), {0, 0, 1}));
  EXPECT_TRUE(Near(Pixel(static_cast<int>(s.x), height - 1 - static_cast<int>(s.y)), {0, 0, 1}));
}

// The cases share one starting scene, a red box before a blue background; setup changes one aspect
// of it and the centre pixel tells the outcome: red for drawn, blue for not drawn, or a computed
// mix.
TEST_F(RenderFixture, MaterialFlagsLayersAndVisibility) {
  struct Case {
    const char* name;
    std::function<void(Camera&, MeshRenderer&)> setup;
    Vec3 centre;
  };
  const Case cases[] = {
      {"plain", [](Camera&, MeshRenderer&) {}, {1, 0, 0}},
      {"hidden", [](Camera&, MeshRenderer& r) { r.visible = false; }, {0, 0, 1}},
      {"disabled", [](Camera&, MeshRenderer& r) { r.SetEnabled(false); }, {0, 0, 1}},
      {"layer not in mask", [](Camera& c, MeshRenderer& r) {
         r.gameObject().SetLayer(3);
         // Layers are bit numbers in the mask: layer 3 is bit 1 << 3 = 8, and the complement lets
         // the other layers through but not this one.
         c.cullingMask = ~(1 << 3);
       }, {0, 0, 1}},
      {"layer in mask", [](Camera& c, MeshRenderer& r) {
         r.gameObject().SetLayer(3);
         c.cullingMask = 1 << 3;
       }, {1, 0, 0}},
      {"greyscale", [](Camera&, MeshRenderer& r) { r.greyscale = true; }, {0.299f, 0.299f, 0.299f}},
      {"transparent", [](Camera&, MeshRenderer& r) {
         r.transparent = true;
         // Half red over blue gives (0.5, 0, 0.5). That value also requires that one face is
         // blended at this pixel: if the box's back face were blended too, red would come to 0.75.
         r.color.a = 0.5f;
       }, {0.5f, 0, 0.5f}},
      {"camera behind the box", [](Camera& c, MeshRenderer&) {
         // The camera moves past the box but keeps looking along +z, so the box at the origin is
         // now behind it and must not show up mirrored.
         c.transform().SetPosition({0, 0, 5});
       }, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing removes the previous case's camera and box, which would otherwise still take part
    // in the picture. The pointers from the previous round are dead after this, so both objects
    // are made anew.
    engine->world().Clear();
    Camera* cam = MakeCamera({0, 0, -5});
    MeshRenderer* box = MakeBox({0, 0, 0}, {2, 2, 2}, {1, 0, 0, 1});
    c.setup(*cam, *box);
    Frame();
    EXPECT_TRUE(Near(Pixel(width / 2, height / 2), c.centre));
  }
}

// There are no objects here: the two cameras are told apart by their clear colours alone, blue for
// back and green for front. This also proves that clearing stays inside a camera's rectangle.
TEST_F(RenderFixture, CamerasDrawInDepthOrderWithinTheirRectangles) {
  Camera* back = MakeCamera({0, 0, -5}, {0, 0, 1, 1});
  Camera* front = MakeCamera({0, 0, -5}, {0, 1, 0, 1});
  front->rect = {0.5f, 0, 0.5f, 1};  // right half
  // The camera with the higher depth draws later, over the other. The front camera must win the
  // right half because of this value.
  front->depth = 1;
  back->depth = 0;
  Frame();
  EXPECT_TRUE(Near(Pixel(width / 4, height / 2), {0, 0, 1}));
  EXPECT_TRUE(Near(Pixel(3 * width / 4, height / 2), {0, 1, 0}));
  // Rectangles count from the top: the upper quarter band.
  front->rect = {0, 0, 1, 0.25f};
  // The band covers the rows from 0 to height / 4, so height / 8 is its middle. The mirrored row
  // near the bottom would turn green if rectangles were counted from the bottom.
  Frame();
  EXPECT_TRUE(Near(Pixel(width / 2, height / 8), {0, 1, 0}));
  EXPECT_TRUE(Near(Pixel(width / 2, height - 1 - height / 8), {0, 0, 1}));
  // Swapping the depths lets the full-screen camera cover the other one.
  front->depth = -1;
  // At -1 the front camera now draws before the one at 0, whose full-screen clear then wipes out
  // the green band.
  Frame();
  EXPECT_TRUE(Near(Pixel(width / 2, height / 8), {0, 0, 1}));
}

TEST_F(RenderFixture, SkyClearIsAVerticalGradient) {
  Camera* cam = MakeCamera({0, 0, -5});
  cam->clearMode = CameraClear::Sky;
  cam->skyTopColor = {0, 0, 1, 1};
  cam->skyBottomColor = {1, 1, 1, 1};
  // Perspective: by the elevation of the view.
  cam->transform().SetLocalEulerAngles({-70, 0, 0});  // looking up
  Frame();
  // Looking up, the bottom row has the lowest elevation in the view. If even that row has the top
  // colour, the gradient has reached its end well before 70 degrees.
  EXPECT_TRUE(Near(Pixel(width / 2, height - 1), {0, 0, 1}, 0.05f));
  cam->transform().SetLocalEulerAngles({40, 0, 0});  // looking down
  Frame();
  // The opposite extreme: looking down, the top row is the highest direction in view, and it must
  // still have the bottom colour.
  EXPECT_TRUE(Near(Pixel(width / 2, 0), {1, 1, 1}, 0.05f));
  cam->transform().SetLocalEulerAngles({0, 0, 0});
  Frame();
  const Vec4 horizon = Pixel(width / 2, height / 2), above = Pixel(width / 2, 2);
  EXPECT_TRUE(Near(horizon, {1, 1, 1}, 0.05f));
  // A level view has the horizon at mid-height, where the gradient starts from white. Towards blue
  // the red channel falls, so a drop in red measures how far the gradient has gone.
  EXPECT_LT(above.r, horizon.r - 0.3f);
  // Orthographic: bottom to top of the view.
  cam->orthographic = true;
  // Orthographic view rays are parallel and share one elevation, so the gradient has to follow the
  // screen row instead; the level camera should show the full range from edge to edge.
  Frame();
  EXPECT_TRUE(Near(Pixel(width / 2, 0), {0, 0, 1}, 0.1f));
  EXPECT_TRUE(Near(Pixel(width / 2, height - 1), {1, 1, 1}, 0.1f));
}

TEST_F(RenderFixture, ShadowDarkensTheGroundBesideTheBox) {
  GameObject* ground = engine->world().CreateObject(Named("Ground"));
  auto* gf = ground->AddComponent<MeshFilter>();
  gf->shape = MeshShape::Plane;
  gf->size = {20, 1, 20};
  ground->AddComponent<MeshRenderer>();
  MakeBox({0, 0.5f, 0}, {1, 1, 1}, {1, 1, 1, 1}, true);
  // The sun shines down and towards +x, so the shadow falls beside the box.
  GameObject* sunObj = engine->world().CreateObject(Named("Sun", {0, 0, 0}, QuatFromEulerDeg({50, 90, 0})));
  Light* sun = sunObj->AddComponent<Light>();
  sun->shadows = true;
  sun->shadowStrength = 1;
  Camera* cam = MakeCamera({0, 5, -6});
  cam->transform().LookAt({0, 0, 0});

  Frame();
  // The sun is 50 degrees above the ground, so the 1 high box throws a shadow 1 / tan 50 = 0.84
  // long, from its side at x = 0.5 to about 1.34. The point at 1.0 is well inside it, and -1.5
  // lies on the sunny side.
  const Vec3 inShadow = cam->WorldToScreenPoint({1.0f, 0, 0});
  const Vec3 inLight = cam->WorldToScreenPoint({-1.5f, 0, 0});
  const Vec4 dark = Pixel(static_cast<int>(inShadow.x), static_cast<int>(inShadow.y));
  const Vec4 bright = Pixel(static_cast<int>(inLight.x), static_cast<int>(inLight.y));
  EXPECT_GT(bright.g, 0.6f);
  // The dark spot is compared with the lit one rather than with a fixed value, so the check does
  // not hang on the exact brightness of the scene.
  EXPECT_LT(dark.g, bright.g * 0.7f) << "no shadow beside the box";
  EXPECT_GT(renderer->stats().shadowCasters, 0);

  // Without shadows both spots are lit alike.
  sun->shadows = false;
  Frame();
  // The camera has not moved, so the screen point computed earlier still names the same spot on
  // the ground.
  const Vec4 unshadowed = Pixel(static_cast<int>(inShadow.x), static_cast<int>(inShadow.y));
  EXPECT_NEAR(unshadowed.g, bright.g, 0.08f);
}

TEST_F(RenderFixture, LampsOutOfViewLeaveTheLampsInViewToTheGroundTheyLight) {
  // A wide ground with four red lamps far out of view, enabled first, and a
  // green one in view: an object takes only a few lamps, and they must be
  // ones that can show.
  GameObject* ground = engine->world().CreateObject(Named("Ground"));
  auto* gf = ground->AddComponent<MeshFilter>();
  gf->shape = MeshShape::Plane;
  // The ground is one object, wide enough to lie under the far lamps as well, so the five lamps
  // compete for its few light slots.
  gf->size = {400, 1, 400};
  ground->AddComponent<MeshRenderer>();
  auto lamp = [&](Vec3 at, Color color) {
    Light* l = engine->world().CreateObject(Named("Lamp", at))->AddComponent<Light>();
    l->type = LightType::Point;
    l->color = color;
    l->intensity = 2;
    // With a range of 3 the red lamps, over 100 away, cannot colour the ground at the origin. They
    // could only do harm by taking the slot the green lamp needs.
    l->range = 3;
  };
  for (int i = 0; i < 4; ++i) lamp({100.0f + 10.0f * static_cast<float>(i), 1, 100}, {1, 0, 0, 1});
  lamp({0, 1, 0}, {0, 1, 0, 1});
  Camera* cam = MakeCamera({0, 6, -6});
  cam->transform().LookAt({0, 0, 0});

  Frame();
  const Vec3 under = cam->WorldToScreenPoint({0, 0, 0});
  const Vec4 lit = Pixel(static_cast<int>(under.x), static_cast<int>(under.y));
  // The margin over red rules out a ground that is merely lit by neutral light.
  EXPECT_GT(lit.g, lit.r + 0.2f) << "the lamp in view does not light the ground";
}

TEST_F(RenderFixture, SmallOnScreenRoundShapesDrawTheirCoarseMesh) {
  GameObject* o = engine->world().CreateObject(Named("Ball", {0, 0, 4}));
  auto* f = o->AddComponent<MeshFilter>();
  f->shape = MeshShape::Sphere;
  f->segments = 24;
  auto* r = o->AddComponent<MeshRenderer>();
  r->castShadows = false;
  MakeCamera({0, 0, 0});
  // Three indices make one triangle, so these counts compare directly with the renderer's triangle
  // statistic; the ball is the sole mesh in the scene.
  const int full = static_cast<int>(f->mesh().indices.size() / 3);
  const int coarse = static_cast<int>(f->coarseMesh()->indices.size() / 3);
  // If the two meshes had equally many triangles, the statistic could not tell which one was
  // drawn.
  ASSERT_LT(coarse, full);
  Frame();
  EXPECT_EQ(renderer->stats().triangles, full) << "near: the full mesh";
  // Far enough to be a few pixels across: the coarse one.
  o->transform().SetPosition({0, 0, 40});
  Frame();
  EXPECT_EQ(renderer->stats().triangles, coarse) << "far: the coarse mesh";
}

TEST_F(RenderFixture, LinearFogHidesFarObjects) {
  GameObject* settingsObj = engine->world().CreateObject(Named("Settings"));
  auto* settings = settingsObj->AddComponent<RenderSettings>();
  settings->fog = true;
  settings->fogMode = FogMode::Linear;
  // Linear fog is absent up to 8 and complete from 30 on, so the near face at 4.5 keeps its red
  // and the far face at 44.5 is pure fog. Green differs from both the boxes and the blue
  // background, so a missing box cannot pass for a fogged one.
  settings->fogStart = 8;
  settings->fogEnd = 30;
  settings->fogColor = {0, 1, 0, 1};
  MakeCamera({0, 0, -5});
  MakeBox({-0.6f, 0, 0}, {1, 1, 1}, {1, 0, 0, 1});   // 4.5 away: clear
  MakeBox({3.5f, 0, 40}, {10, 10, 1}, {1, 0, 0, 1}); // 44.5 away: fogged
  Frame();
  Camera* cam = Camera::Current();
  const Vec3 nearSpot = cam->WorldToScreenPoint({-0.6f, 0, -0.5f});
  // This point is off the far box's centre, on its front face, which spans x from -1.5 to 8.5, and
  // is clear of the near box on the left of the view.
  const Vec3 farSpot = cam->WorldToScreenPoint({6, 0, 39.5f});
  EXPECT_TRUE(Near(Pixel(static_cast<int>(nearSpot.x), static_cast<int>(nearSpot.y)), {1, 0, 0}));
  EXPECT_TRUE(Near(Pixel(static_cast<int>(farSpot.x), static_cast<int>(farSpot.y)), {0, 1, 0}));

  settings->fogMode = FogMode::Exponential;
  // By the usual e^(-density * distance), the far face keeps e^(-22), practically nothing. The
  // near box is not checked again, as at 4.5 it would keep only about a tenth of its colour.
  settings->fogDensity = 0.5f;
  Frame();
  EXPECT_TRUE(Near(Pixel(static_cast<int>(farSpot.x), static_cast<int>(farSpot.y)), {0, 1, 0}));
}

TEST_F(RenderFixture, OverlayQuadsCoverTheSceneByDepthAndClip) {
  MakeCamera({0, 0, -5});
  OverlayQuad top;
  top.position = {10, 10};
  top.size = {20, 20};
  top.color = {0, 1, 0, 1};
  top.depth = 1;
  // A copy with the same position and size, so depth alone decides which colour shows at (20, 20).
  OverlayQuad below = top;
  below.color = {1, 0, 0, 1};
  below.depth = 0;
  renderer->SubmitOverlayQuad(top);  // submitted first, drawn last
  renderer->SubmitOverlayQuad(below);

  // A two-row image: red on top, white below; shown upright.
  auto image = std::make_shared<Texture>();
  const uint8_t rows[8] = {255, 0, 0, 255, 255, 255, 255, 255};
  TextureDef nearest;
  // Linear filtering would mix the two rows near their border. The grey quad's probe samples at
  // about v = 0.28, just past the red row's centre at 0.25, and would pick up a little white.
  nearest.linearFilter = false;
  ASSERT_TRUE(image->CreateFromRGBA(1, 2, rows, nearest));
  OverlayQuad textured;
  textured.position = {50, 10};
  textured.size = {20, 20};
  textured.texture = image;
  // A clip is x, y, width, height in screen pixels: columns 50 to 60 remain of the quad's 50 to
  // 70, hence the probes at x = 55 and x = 65.
  textured.clip = {50, 0, 10, 64};  // only the left half shows
  renderer->SubmitOverlayQuad(textured);
  OverlayQuad grey;
  grey.position = {10, 40};
  grey.size = {10, 10};
  grey.texture = image;
  grey.uvMin = {0, 0};
  grey.uvMax = {1, 0.5f};  // the red row
  grey.greyscale = true;
  renderer->SubmitOverlayQuad(grey);
  // Clipped to its upper half (clip rectangles count from the top too).
  OverlayQuad band;
  band.position = {80, 10};
  band.size = {20, 20};
  band.color = {1, 1, 0, 1};
  // Rows 0 to 20 remain, which cuts the band's rows 10 to 30 in half: y = 15 shows yellow and y =
  // 25 the background.
  band.clip = {0, 0, 200, 20};
  renderer->SubmitOverlayQuad(band);

  Frame();
  EXPECT_EQ(renderer->stats().overlayQuads, 5);
  // Drawing a frame empties the queue of submitted quads.
  EXPECT_EQ(renderer->pendingOverlayQuads(), 0);
  EXPECT_TRUE(Near(Pixel(20, 20), {0, 1, 0}));
  EXPECT_TRUE(Near(Pixel(5, 5), {0, 0, 1}));
  EXPECT_TRUE(Near(Pixel(55, 12), {1, 0, 0}));
  // Row 27 lies 17 pixels into a 20 pixel quad, in the image's lower half, so it is white;
  // together with the red at row 12 this shows the image is not upside down.
  EXPECT_TRUE(Near(Pixel(55, 27), {1, 1, 1}));
  EXPECT_TRUE(Near(Pixel(65, 12), {0, 0, 1}));  // clipped away
  EXPECT_TRUE(Near(Pixel(15, 45), {0.299f, 0.299f, 0.299f}));
  EXPECT_TRUE(Near(Pixel(90, 15), {1, 1, 0}));
  EXPECT_TRUE(Near(Pixel(90, 25), {0, 0, 1}));  // clipped away

  // Quads last one frame.
  Frame();
  EXPECT_TRUE(Near(Pixel(20, 20), {0, 0, 1}));
}

TEST_F(RenderFixture, RenderTextureTakesACameraPicture) {
  auto target = std::make_shared<RenderTexture>();
  EXPECT_FALSE(target->IsCreated());
  ASSERT_TRUE(target->Create(32, 16));
  EXPECT_TRUE(target->IsCreated());
  EXPECT_EQ(target->width(), 32);
  ASSERT_TRUE(target->texture());

  Camera* cam = MakeCamera({0, 0, -5}, {0, 1, 0, 1});
  cam->targetTexture = target;
  // A disabled camera is left out of the ordinary frames, yet RenderOnce still draws it on
  // request. The screen frame further down therefore shows just the overlay quad.
  cam->SetEnabled(false);
  MakeBox({0, 1, 0}, {8, 1, 1}, {1, 0, 0, 1});  // a red bar across the upper half
  cam->RenderOnce();
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(target->ReadPixels(rgba));
  ASSERT_EQ(rgba.size(), 32u * 16u * 4u);
  // Reads the texture's bytes as four per pixel, 32 pixels a row, with the top row first.
  auto at = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * 32 + static_cast<size_t>(x)) * 4;
    return Vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
  };
  // Screen points of a texture camera are in the texture's pixels.
  const Vec3 bar = cam->WorldToScreenPoint({0, 1, -0.5f});
  EXPECT_NEAR(bar.x, 16.0f, 1e-3f);
  // The bar has to be in the upper half, or the mirrored row checked below could fall on the bar
  // itself and prove nothing.
  ASSERT_LT(bar.y, 8.0f);
  EXPECT_TRUE(Near(at(16, static_cast<int>(bar.y)), {1, 0, 0}));
  EXPECT_TRUE(Near(at(16, 15 - static_cast<int>(bar.y)), {0, 1, 0}));

  // Its image shows upright on an overlay quad covering the screen.
  OverlayQuad q;
  q.size = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
  q.texture = target->texture();
  renderer->SubmitOverlayQuad(q);
  Frame();
  // Scales a row of the 16 high texture to the screen: row 4, for instance, lands a quarter of the
  // way down.
  const int sy = static_cast<int>(bar.y / 16.0f * kHeight);
  EXPECT_TRUE(Near(Pixel(kWidth / 2, sy), {1, 0, 0}));
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight - 1 - sy), {0, 1, 0}));

  target->Release();
  EXPECT_FALSE(target->IsCreated());
  EXPECT_FALSE(target->ReadPixels(rgba));
  // A zero width is refused, and the failed call leaves the texture not created.
  EXPECT_FALSE(target->Create(0, 16));
  EXPECT_FALSE(target->IsCreated());
}

TEST_F(RenderFixture, ScreenshotIsAnUprightPng) {
  MakeCamera({0, 0, -5});
  MakeBox({0, 1.5f, 0}, {8, 1, 1}, {1, 0, 0, 1});  // a red bar in the upper half
  Frame();
  const auto path = std::filesystem::temp_directory_path() / "zw_render_screenshot_test.png";
  ASSERT_TRUE(renderer->SaveScreenshot(path.string()));
  std::vector<uint8_t> png;
  int w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(ReadImageFile(path.string(), png, w, h, error)) << error;
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  // PNG is lossless, so the file must give back the very bytes that were read from the frame.
  EXPECT_EQ(png, pixels);
  const Vec3 bar = Camera::Current()->WorldToScreenPoint({0, 1.5f, -0.5f});
  EXPECT_LT(bar.y, h / 2.0f);
  // The index is (row * width + column) * 4, the red byte of the pixel in the middle of the bar;
  // the blue background would have 0 there.
  EXPECT_EQ(png[(static_cast<size_t>(bar.y) * static_cast<size_t>(w) + static_cast<size_t>(w / 2)) * 4], 255);
  std::filesystem::remove(path);
  EXPECT_FALSE(renderer->SaveScreenshot("/nonexistent-folder/x.png"));
}

TEST_F(RenderFixture, ShaderSourcesCompileForBothDialects) {
  // Running up to Count takes in shaders added to the enumeration later.
  for (int i = 0; i < static_cast<int>(ShaderId::Count); ++i) {
    const ShaderSource& s = GetShaderSource(static_cast<ShaderId>(i));
    for (GlslDialect d : {GlslDialect::Core330, GlslDialect::Es300}) {
      std::string error;
      unsigned program = BuildProgram(s.vertex, s.fragment, d, error);
      EXPECT_NE(program, 0u) << s.name << (d == GlslDialect::Es300 ? " (ES 3.0): " : " (3.3 core): ") << error;
      // A non-zero result is a live GL program that belongs to the caller, so it is deleted here;
      // zero means the build failed.
      if (program) glDeleteProgram(program);
    }
  }
  // Every variant of the lit program: each feature, light count and fog mode.
  const ShaderSource& lit = GetShaderSource(ShaderId::Lit);
  int variants = 0;
  for (int bits = 0; bits < 32; ++bits)
    for (int lights = 0; lights <= kMaxExtraLights; ++lights)
      for (int fog = 0; fog < 4; ++fog) {
        const bool isLit = bits & 2;
        // Without lighting, the bits 4 and 8 and the extra lights make no difference, so these
        // combinations are skipped rather than built repeatedly.
        if (!isLit && (bits & 12 || lights > 0)) continue;  // the same variant as with them off
        if ((bits & 16) && !(bits & 4)) continue;           // soft edges only on a shadow
        const uint32_t key = LitVariantKey(bits & 1, isLit, bits & 4, bits & 8, lights, fog, bits & 16);
        for (GlslDialect d : {GlslDialect::Core330, GlslDialect::Es300}) {
          std::string error;
          unsigned program = BuildProgram(lit.vertex, lit.fragment, d, error, LitVariantDefines(key).c_str());
          EXPECT_NE(program, 0u) << LitVariantDefines(key) << error;
          if (program) glDeleteProgram(program);
        }
        ++variants;
      }
  // The count guards the skip rules above. Bit 1 doubles everything; unlit adds 1; lit has 3
  // shadow states (none, hard, soft) times 2 for bit 8 times the light counts from 0 to the limit;
  // then 4 fog modes. With a limit of 4 this would be 2 * (1 + 3 * 2 * 5) * 4 = 248.
  EXPECT_EQ(variants, 2 * (1 + 3 * 2 * (kMaxExtraLights + 1)) * 4);
  std::string error;
  // The vertex source is sound, so the message has to name the fragment stage as the one that
  // failed.
  EXPECT_EQ(BuildProgram("void main() { gl_Position = vec4(0.0); }", "this is not glsl", GlslDialect::Core330, error),
            0u);
  EXPECT_NE(error.find("fragment"), std::string::npos);
}

TEST_F(RenderFixture, MaterialTexturesLoadFromTheAssetsFolderOnly) {
  zw_test::TempDir assets;
  const std::filesystem::path dir = assets.path();
  std::filesystem::create_directories(dir / "textures");
  const uint8_t px[4] = {0, 255, 0, 255};
  ASSERT_TRUE(WritePng((dir / "textures" / "green.png").string(), px, 1, 1));
  engine->world().SetAssetsDir(dir.string());

  LogCapture log;
  EXPECT_TRUE(renderer->LoadTexture("textures/green.png"));
  EXPECT_FALSE(renderer->LoadTexture("textures/missing.png"));
  // This path leads back to the picture that just loaded, so it is refused for leaving the folder
  // and not because the file is absent.
  EXPECT_FALSE(renderer->LoadTexture("../" + dir.filename().string() + "/textures/green.png"));
  EXPECT_FALSE(renderer->LoadTexture("/etc/passwd"));
  // The two messages come from the parent path and the absolute one; the missing file lies inside
  // the folder and must not be reported this way.
  EXPECT_EQ(log.Count("outside the assets folder"), 2);

  MakeCamera({0, 0, -5});
  // A white box leaves the texture's colour unchanged, so the centre shows the file's green.
  MeshRenderer* box = MakeBox({0, 0, 0}, {2, 2, 2}, {1, 1, 1, 1});
  box->texture = "textures/green.png";
  Frame();
  EXPECT_TRUE(Near(Pixel(width / 2, height / 2), {0, 1, 0}));
}

TEST(RenderNoContext, RunsWithoutDrawingWhenNoWindowCanBeMade) {
  const char* old = std::getenv("SDL_VIDEODRIVER");
  // The value is copied before setenv runs, because changing the variable may invalidate the
  // pointer getenv returned.
  const std::string saved = old ? old : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  {
    // The inner scope destroys the engine while the bogus driver name is still set; the variable
    // is restored only after that.
    LogCapture log;
    EngineDef cfg;
    cfg.headless = true;
    cfg.fixedDt = 1 / 60.f;
    cfg.width = 64;
    cfg.height = 32;
    Engine engine(cfg);
    Renderer* r = engine.GetModule<Renderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->ready());
    EXPECT_EQ(log.Count("running without drawing"), 1);
    GameObject* o = engine.world().CreateObject(Named("Camera"));
    Camera* cam = o->AddComponent<Camera>();
    OverlayQuad quad;
    quad.size = {4, 4};
    r->SubmitOverlayQuad(quad);
    // Frames must keep running and report success although nothing can be drawn, with a camera and
    // a queued quad present.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(engine.RunFrame());
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_FALSE(r->ReadPixels(rgba, w, h));
    EXPECT_FALSE(r->SaveScreenshot("unused.png"));
    // Camera maths still work from the configured screen size.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 10}).x, 32.0f, 1e-3f);
    RenderTexture rt;
    EXPECT_FALSE(rt.Create(8, 8));
  }
  // An unset variable was saved as an empty string, so empty here means removing it again, which
  // keeps later tests in this process from inheriting the bogus driver.
  if (saved.empty()) {
    unsetenv("SDL_VIDEODRIVER");
  } else {
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  }
}

}  // namespace
}  // namespace zw::test
