// Scenes that would once take all memory or seconds a frame, refused at load
// with the file, the object, the field and the limit; the scene before stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/engine.h"
#include "engine/world.h"
#include "support/test_env.h"

namespace {

// Builds scene files as JSON text in a temporary folder and loads them by name through an engine
// whose assets folder is that one. Small helpers nest the text: a body list or an emitter's fields
// go into an object, and that into the "objects" array. A table then pairs each scene with a
// fragment of the error its load must give, or with "" for a load that must succeed.
std::string Objects(const std::string& body) { return R"({"objects":[)" + body + "]}"; }

// n objects at one point, each with a box collider and a rigid body.
std::string PiledBodies(int n) {
  std::string body;
  // Names count from 0, so B500 is the 501st body, the first past the limit of 500 and the one the
  // error for same_3000 must name.
  for (int i = 0; i < n; ++i)
    body += std::string(i ? "," : "") + R"({"name":"B)" + std::to_string(i) +
            R"(","components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]})";
  return Objects(body);
}

// The fields are pasted in as raw JSON after a comma, so they must not be empty or end in a comma.
std::string Emitter(const std::string& fields) {
  return Objects(R"({"name":"P","components":[{"type":"ParticleEmitter",)" + fields + "}]}");
}

TEST(ContentLimits, ScenesThatWouldExhaustTheGameAreRefusedWithTheirLimit) {
  zw_test::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/scenes");
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir.path() + "/scenes/" + name + ".json") << text;
  };
  write("Good", Objects(R"({"name":"Keep"})"));
  write("same_500", PiledBodies(500));
  write("same_3000", PiledBodies(3000));
  write("label_20k", Objects(R"({"name":"L","components":[{"type":"Label","text":")" + std::string(20000, 'x') + "\"}]}"));
  write("rate_1e9", Emitter(R"("rate":1e9)"));
  write("size_1e9", Emitter(R"("startSize":1e9)"));
  write("end_size_1e9", Emitter(R"("endSize":1e9)"));
  write("lifetime_1e9", Emitter(R"("lifetime":1e9)"));
  // Reading /dev/zero never reaches an end, so a loader that read until end of file would hang
  // here.
  std::filesystem::create_symlink("/dev/zero", dir.path() + "/scenes/dev_zero.json");
  zw::EngineDef cfg;
  cfg.createModules = false;
  cfg.assetsDir = dir.path();
  zw::Engine engine(cfg);

  struct Case {
    const char* scene;
    const char* error;  // "" when it loads
  } cases[] = {
      {"same_500", ""},
      {"same_3000", "same_3000.json: B500: Rigidbody: more than 500 Rigidbody components in one scene"},
      {"label_20k", "label_20k.json: L: Label.text: longer than 10000 bytes (20000)"},
      {"rate_1e9", "rate_1e9.json: P: ParticleEmitter.rate: must be from 0 to 10000, got 1e+09"},
      {"size_1e9", "P: ParticleEmitter.startSize: must be from 0 to 20"},
      {"end_size_1e9", "P: ParticleEmitter.endSize: must be from 0 to 20"},
      {"lifetime_1e9", "P: ParticleEmitter.lifetime: must be from 0 to 60"},
      {"dev_zero", "dev_zero.json: cannot read the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // Loaded anew for each case, because same_500 succeeds and replaces the scene that holds Keep.
    ASSERT_TRUE(engine.world().LoadScene("Good").ok);
    const zw::SceneLoadResult r = engine.world().LoadScene(c.scene);
    if (*c.error == '\0') {
      EXPECT_TRUE(r.ok) << r.error;
      continue;
    }
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    EXPECT_NE(engine.world().FindByName("Keep"), nullptr) << "the scene before stays";
  }
}

}  // namespace
