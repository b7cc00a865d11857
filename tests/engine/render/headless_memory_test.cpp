// A headless run that draws only now and then (as a scripted run does for
// its screenshots) keeps its heap level over many scene round trips: the
// GPU copies of meshes whose scene is gone are freed by frames run, not
// only by frames drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/world.h"
#include "support/test_env.h"

#if defined(__SANITIZE_ADDRESS__) || defined(ZW_TEST_ADDRESS_SANITIZER)
// The sanitizer's runtime counts what its allocator holds (GCC installs no
// header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// Bytes the program holds on the heap now.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(ZW_TEST_ADDRESS_SANITIZER)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

TEST(HeadlessMemory, FiveHundredSceneRoundTripsReturnTheHeapToItsLevel) {
  zw_test::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/scenes");
  // A finely divided sphere: each load builds its mesh anew (the one before
  // went with its scene), about 100 KB of vertices for the driver.
  std::ofstream(dir.path() + "/scenes/Ball.json") << R"({ "objects": [
      { "name": "Camera", "tag": "MainCamera", "position": [0, 0, -3], "components": [ { "type": "Camera" } ] },
      { "name": "Ball", "components": [ { "type": "MeshFilter", "shape": "sphere", "segments": 64 },
                                        { "type": "MeshRenderer" } ] } ] })";
  std::ofstream(dir.path() + "/scenes/Empty.json") << R"({ "objects": [ { "name": "Nothing" } ] })";
  zw::EngineDef cfg;
  cfg.headless = true;
  cfg.fixedDt = 1 / 60.f;
  cfg.width = 32;
  cfg.height = 18;
  cfg.assetsDir = dir.path();
  zw::Engine engine(cfg);
  zw::Renderer* renderer = engine.GetModule<zw::Renderer>();
  ASSERT_NE(renderer, nullptr);
  if (!renderer->ready()) GTEST_SKIP() << "no GL context on this machine";
  renderer->SetDrawOnDemand(true);
  // Four frames a trip, the second of them drawn: drawn frames are never
  // the multiples of 60 a sweep counted by drawn frames would wait for.
  auto roundTrip = [&] {
    ASSERT_TRUE(engine.world().LoadScene("Ball").ok);
    engine.RunFrame();
    renderer->RequestFrame();
    engine.RunFrame();
    ASSERT_TRUE(renderer->stats().sceneDrawn);
    ASSERT_TRUE(engine.world().LoadScene("Empty").ok);
    engine.RunFrame();
    engine.RunFrame();
  };
  for (int i = 0; i < 50; ++i) roundTrip();
  const size_t level = HeapInUse();
  for (int i = 50; i < 500; ++i) roundTrip();
  const size_t after = HeapInUse();
  // A mesh kept per trip would be 450 of them: tens of megabytes.
  EXPECT_LT(after, level + (4u << 20)) << "heap after 50 trips " << level / 1024 << " KiB, after 500 " << after / 1024
                                       << " KiB";
}

}  // namespace
