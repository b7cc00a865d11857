// The menu widgets in a headless engine: the level arrows and their debounce,
// the level buttons' debounce, the rate-and-review table, the help button and
// its markers, the resolution label's cycle, and the previews of scene 1.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "common/extensions.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/lookup.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "support/engine_fixture.h"
#include "ui/diagnostics/label_screen_resolution.h"
#include "ui/help/button_help.h"
#include "ui/help/help_gesture_multiple.h"
#include "ui/help/help_target_animation.h"
#include "ui/menus/on_click_navigate_to_level.h"
#include "ui/menus/on_click_select_level.h"
#include "ui/menus/third_person_camera_menu.h"
#include "ui/rate/player_rate_and_review.h"
#include "ui_fixture.h"

namespace {

// Adds an arrow builder and two readers to UiTest. Each test calls Build() itself, which throws
// the old engine away, so a pointer taken before a Build() must not be used after it. One frame
// lasts 1/64 s, and the frame counts below are worked out from that.
class MenusTest : public ui_test::UiTest {
 protected:
  // An arrow: a button with a label child.
  OnClickNavigateToLevel* AddArrow(bool back) {
    // The object stays inactive until it is complete, so the arrow starts with its button, its
    // label and navigateBack in place. Setting navigateBack after the activation would let the
    // first frame judge the wrong direction.
    zw::GameObject* o = Inactive(back ? "Previous" : "Next");
    o->AddComponent<zw::Button>();
    zw::GameObject* l = Inactive("Label", o);
    l->AddComponent<zw::Label>()->SetText(back ? "<" : ">");
    l->SetActive(true);
    auto* arrow = o->AddComponent<OnClickNavigateToLevel>();
    arrow->navigateBack = back;
    o->SetActive(true);
    RunFrames(1);
    return arrow;
  }
  static bool Enabled(OnClickNavigateToLevel& a) { return zw::FindButton(a.gameObject())->isEnabled; }
  // A closed arrow is expected to stay in the scene with an empty text, so the tests compare with
  // "" and don't look for a hidden object.
  static std::string Shown(OnClickNavigateToLevel& a) { return zw::FindLabel(a.gameObject())->text(); }
};

// Each row builds a fresh game and checks both arrows at one level. The only score set in every
// row is 9000 of 10000 in level 1, which opens level 2 and nothing beyond it.
TEST_F(MenusTest, ArrowsOfferOnlyTheOpenLevelsAroundTheCurrentOne) {
  struct Row {
    int level;
    bool testMode;
    bool level3Open;
    bool back, next;
  };
  const Row rows[] = {
      {1, false, false, false, true},  // level 2 is open after level 1's star
      {2, false, false, true, false},  // level 3 locked
      {2, false, true, true, true},    //
      {9, false, true, true, false},   // the scene's last level
      {1, true, false, true, true},    // test mode: back to "level 0" is offered
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("level " + std::to_string(r.level) + (r.testMode ? " test mode" : ""));
    Build();
    // Test mode, scores and level are all set before the arrows are added, since each arrow is
    // checked after just the one frame that AddArrow() runs.
    scene_->testMode = r.testMode;
    SetHigh(1, 1, 9000);
    SetMax(1, 1, 10000);
    if (r.level3Open) {
      // The comma makes both calls the loop's body. Scores in levels 2 to 8 open levels 3 to 9, so
      // in the row for level 9 the next arrow is closed by the end of the scene and not by a lock.
      for (int l = 2; l <= 8; ++l) SetHigh(1, l, 9000), SetMax(1, l, 10000);
    }
    level_->SetLevel(r.level);
    auto* back = AddArrow(true);
    auto* next = AddArrow(false);
    EXPECT_EQ(Enabled(*back), r.back);
    EXPECT_EQ(Shown(*back), r.back ? "<" : "");
    EXPECT_EQ(Enabled(*next), r.next);
    EXPECT_EQ(Shown(*next), r.next ? ">" : "");
  }
}

// A rewarded ad opening the next level on the game-over card changes no
// level: the next arrow must follow the lock as the next-level button does.
TEST_F(MenusTest, TheNextArrowFollowsALevelOpenedWhileItIsShown) {
  Build();
  SetHigh(1, 1, 9000);
  SetMax(1, 1, 10000);
  level_->SetLevel(2);
  auto* next = AddArrow(false);
  // Without this check the test would also pass with an arrow that was open from the start.
  ASSERT_FALSE(Enabled(*next)) << "level 3 is locked";
  // The current level stays 2, so the arrow has to notice the new lock state by itself within the
  // next frame.
  score_->UnlockNextLevel();
  RunFrames(1);
  EXPECT_TRUE(Enabled(*next));
  EXPECT_EQ(Shown(*next), ">");
}

// Covers two debounces, 0.1 s for the arrows and 0.5 s for the level buttons. Each is tried with a
// press inside the time and one after it.
TEST_F(MenusTest, PressesInsideTheDebounceActOnce) {
  Build();
  SetHigh(1, 1, 9000);
  SetMax(1, 1, 10000);
  // Level 3 has to be open as well. Otherwise the second press would stop at the lock, and staying
  // on level 2 would prove nothing about the debounce.
  SetHigh(1, 2, 9000);
  SetMax(1, 2, 10000);
  level_->SetLevel(1);
  auto* next = AddArrow(false);
  next->OnClick();
  next->OnClick();  // within 0.1 s
  EXPECT_EQ(level_->GetLevel(), 2);
  // 8 / 64 = 0.125 s, just past the arrow's 0.1 s.
  RunFrames(8);  // 0.125 s
  next->OnClick();
  EXPECT_EQ(level_->GetLevel(), 3);

  zw::GameObject* o = Inactive("Level 1 Button");
  o->AddComponent<zw::Button>();
  auto* select = o->AddComponent<OnClickSelectLevel>();
  select->level = 1;
  o->SetActive(true);
  RunFrames(1);
  int resets = 0;
  struct Counter {
    int* n;
    void On() { ++*n; }
  } counter{&resets};
  // The event is given the address of a local object, so the counter has to be removed before the
  // test returns; the engine outlives this function.
  state_->onGameReset.Add(&counter, &Counter::On);
  // This press goes from level 3 to level 1. It changes the level without a reset, which is why
  // the count is still 0 after the second, dropped press.
  select->OnClick();
  EXPECT_EQ(level_->GetLevel(), 1);
  select->OnClick();  // within 0.5 s: dropped
  EXPECT_EQ(resets, 0);
  // 33 / 64 is about 0.516 s; 32 frames would be exactly 0.5 s and leave the result to the
  // comparison used.
  RunFrames(33);  // past 0.5 s: the same level again restarts its game
  select->OnClick();
  EXPECT_EQ(resets, 1);
  state_->onGameReset.Remove(&counter, &Counter::On);
}

// The stored number decides two prompts separately. -1 silences only the one at a scene's start,
// -2, 1 and 5 silence both, and 0 and -3 count like no answer at all.
TEST_F(MenusTest, RateAndReviewAnswersDecideWhichPromptsComeBack) {
  struct Row {
    const char* stored;  // nullptr: never answered
    int value;
    bool sceneStarted, gameComplete;
  };
  const Row rows[] = {{nullptr, 0, true, true}, {"0", 0, true, true},   {"-1", -1, false, true},
                      {"-2", -2, false, false}, {"1", 1, false, false}, {"5", 5, false, false},
                      {"-3", -3, true, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stored ? r.stored : "absent");
    Build();
    auto* rate = AddManager<PlayerRateAndReview>("Rate");
    // Asked before any score exists, so these two also rely on Build() leaving nothing behind from
    // the row before.
    EXPECT_FALSE(rate->ShowRateAndReviewPage_SceneStarted(2)) << "nothing won yet";
    EXPECT_FALSE(rate->ShowRateAndReviewPage_GameComplete());
    // With these scores in place a false answer can only come from the stored number, as the rows
    // without an answer expect true for both prompts.
    SetHigh(2, 1, 6000);
    SetHigh(4, 9, 6000);
    // For the first row the key is left out altogether, which is a different case from a stored 0.
    if (r.stored) prefs().SetInt("RatedAndReviewed", r.value);
    EXPECT_EQ(rate->ShowRateAndReviewPage_SceneStarted(2), r.sceneStarted);
    EXPECT_EQ(rate->ShowRateAndReviewPage_GameComplete(), r.gameComplete);
  }
  // An answer is stored and announced; only a top rating opens the store page.
  Build();
  auto* rate = AddManager<PlayerRateAndReview>("Rate");
  int changes = 0;
  struct Counter {
    int* n;
    void On() { ++*n; }
  } counter{&changes};
  rate->onChange.Add(&counter, &Counter::On);
  // Links are counted from here, so the test doesn't depend on the platform's list being empty.
  const size_t links = zw::Platform::Get().openedLinks().size();
  rate->LaunchRateAndReview(4);
  EXPECT_EQ(zw::Platform::Get().openedLinks().size(), links);
  rate->LaunchRateAndReview(5);
  EXPECT_EQ(prefs().GetInt("RatedAndReviewed"), 5);
  ASSERT_EQ(zw::Platform::Get().openedLinks().size(), links + 1);
  EXPECT_EQ(zw::Platform::Get().openedLinks().back(), rate->storePageUrl);
  // One change for the 4 and one for the 5: an answer that opens no page is announced too.
  EXPECT_EQ(changes, 2);
  rate->onChange.Remove(&counter, &Counter::On);
}

TEST_F(MenusTest, HelpShowsOnLevelsWithHelpAndSpinsExactlyTheMarkersPresent) {
  Build();
  // Level 1: help targets 1 and 3 with markers, target 2 without one.
  auto target = [&](int n, bool marker) {
    // Name and tag are the same numbered word, and the tag is what the lookups at the end of this
    // test use.
    zw::ObjectDef def;
    def.name = "HelpTarget" + std::to_string(n);
    def.tag = def.name;
    def.parent = world().FindWithTag("Level_1");
    zw::GameObject* t = world().CreateObject(def);
    // The cast gives both returns the same type, which a lambda without a declared return type
    // needs.
    if (!marker) return static_cast<HelpTargetAnimation*>(nullptr);
    zw::GameObject* m = Inactive("HelpTargetAnimation", t);
    m->SetActive(true);  // wakes, and hides itself
    auto* anim = m->AddComponent<HelpTargetAnimation>();
    return anim;
  };
  HelpTargetAnimation* one = target(1, true);
  // The gap in the middle checks that a target without a marker doesn't keep the help from
  // reaching number 3.
  target(2, false);
  HelpTargetAnimation* three = target(3, true);
  RunFrames(1);
  EXPECT_FALSE(one->gameObject().activeSelf());

  zw::GameObject* b = Inactive("Help");
  b->AddComponent<zw::Button>();
  zw::GameObject* label = Inactive("Label", b);
  label->AddComponent<zw::Label>()->SetText("?");
  label->SetActive(true);
  auto* help = b->AddComponent<ButtonHelp>();
  b->SetActive(true);
  RunFrames(1);
  EXPECT_TRUE(label->activeSelf()) << "HelpTarget1 is there";

  help->OnClick();
  RunFrames(1);
  EXPECT_TRUE(one->gameObject().activeSelf());
  EXPECT_TRUE(three->gameObject().activeSelf());
  // 360 degrees a second: a quarter turn in a quarter second.
  const zw::Quat before = one->transform().localRotation();
  RunFrames(16);
  // Multiplying by the inverse of the earlier rotation leaves just the turn made in these 16
  // frames (0.25 s), whatever angle the marker had before.
  const zw::Quat turn = one->transform().localRotation() * glm::inverse(before);
  EXPECT_NEAR(glm::degrees(glm::angle(turn)), 90, 0.5f);
  // Four more seconds, by which time both markers must have hidden themselves again.
  RunFrames(4 * 64);
  EXPECT_FALSE(one->gameObject().activeSelf());
  EXPECT_FALSE(three->gameObject().activeSelf());

  // A level whose only help target is numbered 2 hides the label.
  world().Destroy(world().FindWithTag("HelpTarget1"));
  world().Destroy(world().FindWithTag("HelpTarget3"));
  // Destroyed objects go at the end of a frame, so one has to run before SetButton() looks for the
  // targets again.
  RunFrames(1);
  help->SetButton();
  EXPECT_FALSE(label->activeSelf());
}

TEST_F(MenusTest, TheSwipeHintMovesToTheItemKindsPlaceAndIgnoresOthers) {
  Build();
  auto* hint = AddManager<HelpGestureMultiple>("Hint");
  hint->gesturePositions = {{-1, 0, 0}, {1, 0, 0}};
  hint->SetIndex(1);
  EXPECT_EQ(hint->transform().localPosition(), zw::Vec3(1, 0, 0));
  // Two places give the indices 0 and 1. 2 is one past the end and -1 lies below the start; both
  // must leave the hint where index 1 put it.
  hint->SetIndex(2);
  hint->SetIndex(-1);
  EXPECT_EQ(hint->transform().localPosition(), zw::Vec3(1, 0, 0));
}

TEST_F(MenusTest, InTestModeTheResolutionLabelCyclesThroughTheDisplaysModes) {
  Build();
  auto* res = AddWidget<LabelScreenResolution>("Resolution");
  const std::string current = "Resolution " + std::to_string(zw::Platform::Get().screenWidth()) + "x" +
                              std::to_string(zw::Platform::Get().screenHeight());
  EXPECT_EQ(res->text(), current) << "outside test mode, the current resolution only";
  scene_->testMode = true;
  // Two modes are enough to see the wrap: the third rebuild has to show the first mode again.
  res->resolutions = {{800, 600, 60}, {1024, 768, 60}};
  const char* cycle[] = {" of 800x600", " of 1024x768", " of 800x600"};
  for (const char* expected : cycle) {
    // 320 frames of 1/64 s are exactly 5 s, the refresh time, so each pass sees one rebuild and
    // the list moves on by one.
    RunFrames(5 * 64);
    EXPECT_EQ(res->text(), current + expected);
  }
  res->resolutions.clear();
  res->lastRes = -1;
  // Called directly, so the empty list is tried without waiting for the next refresh.
  res->SetLabel();
  EXPECT_EQ(res->text(), current + " of none");
}

// Scene 1 and the main scene as shipped, with every module.
class ShippedScenesTest : public zw_test::EngineTest {
 protected:
  // Returns void because gtest's ASSERT macros can be used only in such functions. The data
  // directory is a temporary one owned by the fixture.
  void Load(const std::string& scene) {
    zw::EngineDef cfg = zw_test::HeadlessConfig();
    cfg.width = 320;
    cfg.height = 180;
    cfg.dataDir = tmp_.path();
    engine_ = std::make_unique<zw::Engine>(cfg);
    ASSERT_TRUE(world().LoadScene(scene).ok);
  }
  zw_test::TempDir tmp_;
};

TEST_F(ShippedScenesTest, EveryPreviewIsRenderedInOneFrameAndAgainAfterTheImagesAreLost) {
  Load("Level_01");
  RunFrames(1);
  auto* menu = world().FindComponent<ThirdPersonCamera_Menu>();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->renderTextures.size(), 9u);
  auto previewShown = [&](int n) {
    // The handle gives null when the preview object is gone, so it is tested before its sprite is
    // read.
    zw::GameObject* p = menu->previews[static_cast<size_t>(n)].Get();
    return p && p->GetComponent<zw::Sprite>()->mainTexture() != nullptr;
  };
  for (int n = 0; n < 9; ++n) {
    SCOPED_TRACE(n + 1);
    EXPECT_TRUE(menu->renderTextures[static_cast<size_t>(n)]->IsCreated());
    EXPECT_TRUE(previewShown(n));
  }
  // The device lost every image: all come back in the next frame.
  for (auto& t : menu->renderTextures) t->Release();
  RunFrames(1);
  for (int n = 0; n < 9; ++n) EXPECT_TRUE(menu->renderTextures[static_cast<size_t>(n)]->IsCreated()) << n + 1;
}

TEST_F(ShippedScenesTest, PreviewsShowTheSkyOfTheirOwnScene) {
  // The level menu is shared; the night graveyard's previews must not show
  // the day sky the menu's preview camera is made with.
  Load("Level_04");
  RunFrames(1);
  auto* menu = world().FindComponent<ThirdPersonCamera_Menu>();
  ASSERT_NE(menu, nullptr);
  // The preview camera sits on the same object as the menu component.
  const zw::Camera* preview = menu->gameObject().GetComponent<zw::Camera>();
  const zw::Camera* game = world().FindWithTag("MainCamera")->GetComponent<zw::Camera>();
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(preview->clearMode, game->clearMode);
  EXPECT_EQ(preview->skyTopColor, game->skyTopColor);
  EXPECT_EQ(preview->skyBottomColor, game->skyBottomColor);
  // The comparisons above would also hold if both cameras had the day sky; a low red value rules
  // that out.
  EXPECT_LT(preview->skyBottomColor.r, 0.3f) << "a night sky";
}

TEST_F(ShippedScenesTest, SettingsSlidersChangeTheMusicAndTheMasterVolumeAtOnce) {
  Load("Level_Main");
  RunFrames(2);
  zw::Audio* audio = zw::Audio::Current();
  ASSERT_NE(audio, nullptr);
  EXPECT_FLOAT_EQ(audio->masterVolume(), 1.0f);
  // The fallback of -1 can't be mistaken for a volume, so this also shows that the key was
  // written.
  EXPECT_FLOAT_EQ(prefs().GetFloat("MusicVolume", -1), 1.0f);
  zw::GameObject* ui = world().FindWithTag("UI_Camera");
  zw::GameObject* settings = Extensions::Search(ui, "Panel - Settings");
  settings->SetActive(true);
  // Gives the freshly shown panel a frame to start its sliders before their values are changed.
  RunFrames(1);
  Extensions::Search(settings, "Slider - Sound")->GetComponent<zw::Slider>()->SetValue(0.3f);
  // No frame runs between SetValue() and the checks, as the change has to take effect within the
  // call.
  EXPECT_FLOAT_EQ(audio->masterVolume(), 0.3f);
  EXPECT_FLOAT_EQ(prefs().GetFloat("SoundVolume", -1), 0.3f);
  Extensions::Search(settings, "Slider - Music")->GetComponent<zw::Slider>()->SetValue(0.4f);
  auto* music = world().FindByName("Music")->GetComponent<zw::AudioSource>();
  EXPECT_FLOAT_EQ(music->volume(), 0.4f);
  EXPECT_FLOAT_EQ(prefs().GetFloat("MusicVolume", -1), 0.4f);
  EXPECT_TRUE(music->isPlaying());
}

}  // namespace
