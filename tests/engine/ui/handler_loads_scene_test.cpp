// Click handlers that replace the scene at once: the button being clicked is
// part of the scene that goes, so the load must wait until nothing of the old
// scene is still running.
#include <gtest/gtest.h>

#include <fstream>

#include "support/test_env.h"
#include "ui_fixture.h"

namespace zw::test {
namespace {

class HandlerLoadsScene : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    std::filesystem::create_directories(dir.path() + "/scenes");
    std::ofstream(dir.path() + "/scenes/Next.json") << R"({ "objects": [ { "name": "NextRoot" } ] })";
    engine->world().SetAssetsDir(dir.path());
  }
  zw_test::TempDir dir;
};

TEST_F(HandlerLoadsScene, ClickAndConfirmKeyLoadsReplaceTheSceneAfterTheHandlersReturn) {
  for (int viaKey = 0; viaKey < 2; ++viaKey) {
    SCOPED_TRACE(viaKey ? "confirm key" : "tap");
    engine->world().LoadScene("Next");  // a fresh scene with a root and a button
    ObjectDef def;
    def.name = "Root";
    GameObject* rootObj = engine->world().CreateObject(def);
    rootObj->AddComponent<UIRoot>();
    def.name = "Play";
    def.parent = rootObj;
    Button* b = engine->world().CreateObject(def)->AddComponent<Button>();
    b->playClickSound = false;
    b->size = {200, 60};
    int after = 0;
    b->onClick.Add(b, 0, [this] { EXPECT_TRUE(engine->world().LoadScene("Next")); });
    b->onClick.Add(b, 1, [&after] { ++after; });  // a later handler of the same click
    Handle<Button> h(b);
    if (viaKey) {
      ui->SetFocus(b);
      Key(Key::Return);
    } else {
      Tap({640, 360});
    }
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(h.Get());  // the old scene is gone by the end of the frame
    EXPECT_NE(engine->world().FindByName("NextRoot"), nullptr);
    EXPECT_EQ(engine->world().FindByName("Play"), nullptr);
  }
}

}  // namespace
}  // namespace zw::test
