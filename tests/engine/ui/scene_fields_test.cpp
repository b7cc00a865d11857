// Interface components read from a scene file: the widget fields and the
// names of anchors, alignments, overflow rules and shaders.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ui/floating_text.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/tween_scale.h"
#include "support/test_env.h"
#include "ui_fixture.h"

namespace zw::test {
namespace {

// Writes a scene as JSON into a temporary assets folder, loads it by name through the world, and
// compares the resulting components with what the JSON said. Load does the writing and loading,
// and hands back the result so that a test can check either the success or the error text. After a
// successful load the tests find objects by their path from the root object and read the component
// fields. The engine and its world come from UiFixture.
class SceneFields : public UiFixture {
 protected:
  SceneLoadResult Load(const std::string& json) {
    std::filesystem::create_directories(dir.path() + "/scenes");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before LoadScene reads it.
    std::ofstream(dir.path() + "/scenes/UiTest.json") << json;
    // The world is given the folder above "scenes"; the scene name passed next has to match the
    // file name without its extension.
    engine->world().SetAssetsDir(dir.path());
    return engine->world().LoadScene("UiTest");
  }
  zw_test::TempDir dir;
};

TEST_F(SceneFields, WidgetsReadTheirFields) {
  const SceneLoadResult r = Load(R"({ "objects": [ {
    "name": "UI Camera", "tag": "UI_Camera",
    "components": [ { "type": "UIRoot", "designWidth": 1280, "designHeight": 720, "depth": 2 },
                    { "type": "FloatingText", "fontSize": 50, "poolSize": 4 } ],
    "children": [
      { "name": "Label - Score",
        "components": [ { "type": "Label", "text": "Score 0", "color": [1, 0.5, 0, 1], "anchor": "TopRight",
                          "offset": [-20, 10], "pivot": [1, 0], "size": [300, 50], "depth": 4, "alpha": 0.5,
                          "fontSize": 40, "bold": true, "align": "Right", "verticalAlign": "Bottom",
                          "overflow": "Shrink", "wrap": true, "shadowColor": [0, 0, 0, 0.5] } ] },
      { "name": "Preview",
        "components": [ { "type": "Sprite", "shader": "Unlit/Transparent GreyScale", "anchor": "Stretch",
                          "size": [0, 0], "raycastTarget": true } ] },
      { "name": "Button - Next",
        "components": [ { "type": "Button", "isEnabled": false, "anchor": "Bottom", "pressedColor": [0.5, 0.5, 0.5, 1] },
                        { "type": "TweenScale", "to": [1.2, 1.2, 1], "duration": 0.4, "ignoreTimeScale": true } ] },
      { "name": "Slider", "components": [ { "type": "Slider", "value": 0.25, "numberOfSteps": 5 } ] },
      { "name": "Toggle", "components": [ { "type": "Toggle", "value": true } ] },
      { "name": "Progress", "components": [ { "type": "ProgressBar", "value": 0.75 } ] },
      { "name": "Box", "active": false, "components": [ { "type": "MessageBox" } ] }
    ] } ] })");
  // Stops the test on a failed load, because the lookups below are dereferenced without a null
  // check.
  ASSERT_TRUE(r.ok) << r.error;
  World& w = engine->world();
  auto* root = w.FindByPath("UI Camera")->GetComponent<UIRoot>();
  EXPECT_EQ(root->depth, 2);
  EXPECT_EQ(w.FindByPath("UI Camera")->GetComponent<FloatingText>()->poolSize, 4);

  auto* label = w.FindByPath("UI Camera/Label - Score")->GetComponent<Label>();
  EXPECT_EQ(label->text(), "Score 0");
  EXPECT_EQ(label->color, Color(1, 0.5f, 0, 1));
  EXPECT_EQ(label->anchor, Anchor::TopRight);
  EXPECT_EQ(label->align, TextAlign::Right);
  EXPECT_EQ(label->verticalAlign, TextVerticalAlign::Bottom);
  EXPECT_EQ(label->overflow, TextOverflow::Shrink);
  EXPECT_TRUE(label->bold);
  EXPECT_TRUE(label->wrap);
  EXPECT_EQ(label->depth, 4);
  const UiRect rect = label->DesignRect();
  // The pivot (1, 0) puts the label's top right corner on the anchor point plus the offset: the
  // right edge is at 1280 - 20 = 1260, and the left edge 300 further left, at 960.
  EXPECT_NEAR(rect.x, 1280 - 20 - 300, 0.01f);
  EXPECT_NEAR(rect.y, 10, 0.01f);

  auto* preview = w.FindByPath("UI Camera/Preview")->GetComponent<Sprite>();
  EXPECT_TRUE(preview->greyscale());
  EXPECT_TRUE(preview->raycastTarget);
  // Wrapping the expected name in std::string makes this a comparison of text, whatever kind of
  // string the function returns.
  EXPECT_EQ(SpriteShaderName(preview->shader), std::string("Unlit/Transparent GreyScale"));
  EXPECT_EQ(SpriteShaderFromName("Unlit/Transparent Colored"), SpriteShader::TransparentColored);
  // An unknown shader name gives an empty optional, not a default shader.
  EXPECT_FALSE(SpriteShaderFromName("Unlit/Nothing").has_value());

  auto* next = w.FindByPath("UI Camera/Button - Next");
  EXPECT_FALSE(next->GetComponent<Button>()->isEnabled);
  EXPECT_TRUE(next->GetComponent<TweenScale>()->ignoreTimeScale);
  // Five steps allow 0, 0.25, 0.5, 0.75 and 1, so the value from the file is already on a step and
  // is kept exactly.
  EXPECT_EQ(w.FindByPath("UI Camera/Slider")->GetComponent<Slider>()->value(), 0.25f);
  EXPECT_TRUE(w.FindByPath("UI Camera/Toggle")->GetComponent<Toggle>()->value);
  EXPECT_EQ(w.FindByPath("UI Camera/Progress")->GetComponent<ProgressBar>()->value(), 0.75f);
}

TEST_F(SceneFields, UnknownNamesFailWithAClearError) {
  // "Middle" is a vertical alignment, not an anchor, so a name that is valid for another field
  // must still be refused here.
  const SceneLoadResult r = Load(R"({ "objects": [ { "name": "UI",
    "components": [ { "type": "UIRoot" } ],
    "children": [ { "name": "L", "components": [ { "type": "Label", "anchor": "Middle" } ] } ] } ] })");
  EXPECT_FALSE(r.ok);
  // The message has to name both the field and the rejected value, so that the mistake can be
  // found in the scene file.
  EXPECT_NE(r.error.find("anchor"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("Middle"), std::string::npos) << r.error;
}

TEST_F(SceneFields, SliderValuesFromTheFileKeepToTheirRange) {
  const SceneLoadResult r = Load(R"({ "objects": [ { "name": "UI Camera",
    "components": [ { "type": "UIRoot" } ],
    "children": [
      { "name": "High", "components": [ { "type": "Slider", "value": 1.5 } ] },
      { "name": "Low", "components": [ { "type": "Slider", "value": -2 } ] },
      { "name": "Stepped", "components": [ { "type": "Slider", "value": 0.3, "numberOfSteps": 3 } ] } ] } ] })");
  ASSERT_TRUE(r.ok) << r.error;
  World& w = engine->world();
  // Values outside 0 to 1 are clamped to the nearer end: 1.5 becomes 1 and -2 becomes 0.
  EXPECT_FLOAT_EQ(w.FindByPath("UI Camera/High")->GetComponent<Slider>()->value(), 1.0f);
  EXPECT_FLOAT_EQ(w.FindByPath("UI Camera/Low")->GetComponent<Slider>()->value(), 0.0f);
  // Three steps allow 0, 0.5 and 1; 0.3 is 0.2 away from 0.5 and 0.3 away from 0, so it snaps to
  // 0.5.
  EXPECT_FLOAT_EQ(w.FindByPath("UI Camera/Stepped")->GetComponent<Slider>()->value(), 0.5f);
}

}  // namespace
}  // namespace zw::test
