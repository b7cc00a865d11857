/*
 * Each test gets a fresh engine with a 96 by 64 picture, fills its world through the Make helpers,
 * runs Frame, and then checks single pixels with Pixel and Near. Frame copies the picture and its
 * size into the fixture's fields, and Pixel reads from there without a bounds check, so a Frame
 * has to come before the first Pixel. The renderer pointer is borrowed from the engine and ends
 * with it.
 */
#pragma once
// A headless engine with a small picture, and helpers to build scenes and
// read pixels back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/mesh_filter.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/world.h"

namespace zw::test {

inline ObjectDef Named(const char* name, Vec3 position = {0, 0, 0}, Quat rotation = {1, 0, 0, 0}) {
  ObjectDef def;
  def.name = name;
  def.localPosition = position;
  def.localRotation = rotation;
  return def;
}

class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 96;
  static constexpr int kHeight = 64;

  void SetUp() override {
    EngineDef cfg;
    cfg.headless = true;
    cfg.fixedDt = 1 / 60.f;
    cfg.width = kWidth;
    cfg.height = kHeight;
    engine = std::make_unique<Engine>(cfg);
    renderer = engine->GetModule<Renderer>();
    // The null check has to end SetUp before the next line uses the pointer. A missing GL context
    // skips the test instead of failing it.
    ASSERT_NE(renderer, nullptr);
    if (!renderer->ready()) GTEST_SKIP() << "no GL context on this machine";
  }
  void TearDown() override { engine.reset(); }

  // A camera at `position` looking along +z, clearing to a solid colour.
  Camera* MakeCamera(Vec3 position, Color background = {0, 0, 1, 1}) {
    ObjectDef def;
    def.name = "Camera";
    def.tag = "MainCamera";
    def.localPosition = position;
    GameObject* o = engine->world().CreateObject(def);
    Camera* cam = o->AddComponent<Camera>();
    cam->clearMode = CameraClear::Color;
    cam->backgroundColor = background;
    return cam;
  }

  // Unlit unless asked for, so a pixel check can compare with the very colour passed in.
  MeshRenderer* MakeBox(Vec3 position, Vec3 size, Color color, bool lit = false, int layer = 0) {
    ObjectDef def;
    def.name = "Box";
    def.localPosition = position;
    def.layer = layer;
    GameObject* o = engine->world().CreateObject(def);
    MeshFilter* f = o->AddComponent<MeshFilter>();
    f->shape = MeshShape::Box;
    f->size = size;
    MeshRenderer* r = o->AddComponent<MeshRenderer>();
    r->color = color;
    r->lit = lit;
    return r;
  }

  // Runs a frame and reads the picture back.
  void Frame() {
    engine->RunFrame();
    ASSERT_TRUE(renderer->ReadPixels(pixels, width, height));
  }
  Vec4 Pixel(int x, int y) const {
    // Four bytes a pixel, rows from the top: at a width of 96, Pixel(48, 32) starts at (32 * 96 +
    // 48) * 4 = 12480.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return Vec4(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]) / 255.0f;
  }

  std::unique_ptr<Engine> engine;
  Renderer* renderer = nullptr;
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
};

// Colour closeness for pixel checks.
inline ::testing::AssertionResult Near(Vec4 got, Vec3 want, float tol = 0.06f) {
  // Alpha is left out. The default tolerance of 0.06 is about 15 steps of 255 in each channel.
  if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b << ") is not near ("
                                       << want.r << ", " << want.g << ", " << want.b << ")";
}

}  // namespace zw::test
