/*
 * Builds a small object tree in a headless engine and checks how Extensions::Search walks it by
 * name. The fixture makes the tree once per test, with two objects of the same name and one
 * inactive branch, so the returned pointer shows both the visiting order and whether inactive
 * objects are skipped.
 */
#include "common/extensions.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/world.h"

namespace {

class ExtensionsTest : public ::testing::Test {
 protected:
  ExtensionsTest() : engine_(Config()) {
    // root
    //   A
    //     X (deep)    <- found first: pre-order, not breadth-first
    //   X (shallow)
    //   Hidden (inactive)
    //     Y
    root = Make("Root", nullptr);
    a = Make("A", root);
    deepX = Make("X", a);
    shallowX = Make("X", root);
    hidden = Make("Hidden", root);
    hidden->SetActive(false);
    // Y is left active itself; only its parent is off.
    y = Make("Y", hidden);
  }
  static zw::EngineDef Config() {
    zw::EngineDef cfg;
    cfg.headless = true;
    cfg.createModules = false;
    return cfg;
  }
  zw::GameObject* Make(const char* name, zw::GameObject* parent) {
    zw::ObjectDef def;
    def.name = name;
    def.parent = parent;
    return engine_.world().CreateObject(def);
  }

  zw::Engine engine_;
  // The world owns these objects, so the pointers hold only while engine_ lives.
  zw::GameObject *root, *a, *deepX, *shallowX, *hidden, *y;
};

TEST_F(ExtensionsTest, SearchIsDepthFirstPreOrderFromTheRoot) {
  EXPECT_EQ(Extensions::Search(root, "Root"), root) << "the root itself is tested first";
  // The walk goes Root, A, deep X and stops there; going level by level would return shallowX.
  EXPECT_EQ(Extensions::Search(root, "X"), deepX);
  EXPECT_EQ(Extensions::Search(a, "A"), a);
  EXPECT_EQ(Extensions::Search(a, "Root"), nullptr) << "only below the target";
}

TEST_F(ExtensionsTest, SearchFindsInactiveObjects) {
  EXPECT_EQ(Extensions::Search(root, "Y"), y);
  EXPECT_EQ(Extensions::Search(root, "Hidden"), hidden);
}

TEST_F(ExtensionsTest, SearchWithoutAMatchOrTargetGivesNone) {
  EXPECT_EQ(Extensions::Search(root, "Missing"), nullptr);
  EXPECT_EQ(Extensions::Search(root, ""), nullptr);
  EXPECT_EQ(Extensions::Search(nullptr, "X"), nullptr);
}

}  // namespace
