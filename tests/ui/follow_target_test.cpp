// UIFollowTarget: an anchor that stays over its 3D target, hides its children
// while the target is off screen and goes away with the target.
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "ui_fixture.h"
#include "common/ui_follow_target.h"

namespace ui_test {
namespace {

TEST(UIFollowTargetView, VisibleOnlyStrictlyInsideTheViewAndInFront) {
  struct Row {
    zw::Vec3 v;
    bool orthographic;
    bool visible;
  };
  // The edges are strict: 0.001 and 0.999 pass while exactly 0 or 1 fails on either axis. A depth
  // of 0 or -3 fails for a perspective camera; the same point at -3 passes for an orthographic
  // one, which still refuses x = 1.
  const Row rows[] = {
      {{0.5f, 0.5f, 10}, false, true},   {{0.001f, 0.999f, 1}, false, true},
      {{0, 0.5f, 10}, false, false},     {{1, 0.5f, 10}, false, false},
      {{0.5f, 0, 10}, false, false},     {{0.5f, 1, 10}, false, false},
      {{0.5f, 0.5f, 0}, false, false},   {{0.5f, 0.5f, -3}, false, false},
      {{0.5f, 0.5f, -3}, true, true},    {{1, 0.5f, 5}, true, false},
      {{-0.2f, 0.5f, 10}, false, false}, {{0.5f, 1.3f, 10}, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.v.x << ", " << r.v.y << ", " << r.v.z << (r.orthographic ? " ortho" : ""));
    EXPECT_EQ(UIFollowTarget::InView(r.v, r.orthographic), r.visible);
  }
}

// A test may call BuildScene more than once. The raw pointers then refer to the newest scene,
// while changes_ is not emptied and keeps growing.
class FollowTargetTest : public UiTest {
 protected:
  // A camera at z = -10 looking along +z over a 1280x720 screen, a target at
  // the origin, and an anchor with one child label below an interface root.
  void BuildScene(const std::function<void(UIFollowTarget&)>& setup = {}) {
    Build();
    zw::GameObject* cam = Inactive("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetLocalPosition({0, 0, -10});
    camera_ = cam->AddComponent<zw::Camera>();
    cam->SetActive(true);

    target_ = Inactive("Target");
    target_->SetTag("Bucket");
    target_->SetActive(true);

    zw::GameObject* ui = Inactive("UI");
    ui->AddComponent<zw::UIRoot>();
    ui->SetActive(true);
    anchor_ = Inactive("Anchor", ui);
    zw::Widget* w = anchor_->AddComponent<zw::Widget>();
    // With no size, the centre of the rectangle that AnchorPoint reads is the anchor's own
    // position.
    w->size = {0, 0};
    w->pivot = {0.5f, 0.5f};
    follow_ = anchor_->AddComponent<UIFollowTarget>();
    follow_->target = target_;
    // Runs after the default target is set and before the anchor becomes active, so a test's
    // settings are in place when the component starts.
    if (setup) setup(*follow_);
    // Added before activation so that the very first report lands in changes_ too.
    follow_->onChange.Add(this, 0, [this](bool v) { changes_.push_back(v); });
    child_ = Inactive("Text", anchor_);
    child_->AddComponent<zw::Label>();
    child_->SetActive(true);
    anchor_->SetActive(true);
    anchorHandle_ = anchor_;
    RunFrames(1);
  }
  // Dereferences anchor_, so call it only while the anchor lives. Tests compare the result with
  // screen pixels, which works because the centre of the 1280x720 screen is 640, 360 in both.
  zw::Vec2 AnchorPoint() { return anchor_->GetComponent<zw::Widget>()->DesignRect().center(); }

  zw::Camera* camera_ = nullptr;
  zw::GameObject* target_ = nullptr;
  zw::GameObject* anchor_ = nullptr;
  zw::Handle<zw::GameObject> anchorHandle_;  // reads empty once the anchor is destroyed
  zw::GameObject* child_ = nullptr;
  UIFollowTarget* follow_ = nullptr;
  std::vector<bool> changes_;
};

TEST_F(FollowTargetTest, TheAnchorSitsWhereTheCameraShowsTheTarget) {
  BuildScene();
  // BuildScene leaves gameCamera unset, so the component must have found it by itself.
  EXPECT_EQ(follow_->gameCamera.Get(), camera_);  // the camera drawing the target's layer
  EXPECT_NEAR(AnchorPoint().x, 640, 0.5f);
  EXPECT_NEAR(AnchorPoint().y, 360, 0.5f);

  target_->transform().SetLocalPosition({2, 1, 0});
  RunFrames(1);
  const zw::Vec3 screen = camera_->WorldToScreenPoint({2, 1, 0});
  EXPECT_NEAR(AnchorPoint().x, screen.x, 0.5f);
  EXPECT_NEAR(AnchorPoint().y, screen.y, 0.5f);
  EXPECT_GT(AnchorPoint().x, 640);
  EXPECT_LT(AnchorPoint().y, 360);  // up in the world is up on the screen
}

TEST_F(FollowTargetTest, LeavingTheViewHidesTheChildrenAndReportsEachChangeOnce) {
  BuildScene();
  EXPECT_TRUE(follow_->isVisible());
  EXPECT_EQ(changes_, std::vector<bool>({true}));  // the first step always reports

  // The target is 10 in front of the camera and 100 to the side, about 84 degrees off its axis.
  target_->transform().SetLocalPosition({100, 0, 0});
  RunFrames(3);
  EXPECT_FALSE(follow_->isVisible());
  EXPECT_FALSE(child_->activeSelf());

  target_->transform().SetLocalPosition({0, 0, 0});
  RunFrames(3);
  EXPECT_TRUE(follow_->isVisible());
  EXPECT_TRUE(child_->activeSelf());
  // Three frames ran in each place, yet each move adds one entry: reports follow changes, not
  // frames.
  EXPECT_EQ(changes_, std::vector<bool>({true, false, true}));
}

TEST_F(FollowTargetTest, ATargetBehindThePerspectiveCameraIsOffScreen) {
  BuildScene();
  // Depth is -20 - (-10) = -10, so only the depth check can hide this target.
  target_->transform().SetLocalPosition({0, 0, -20});  // straight behind: x and y read 0.5
  RunFrames(1);
  EXPECT_FALSE(follow_->isVisible());
  EXPECT_FALSE(child_->activeSelf());

  camera_->orthographic = true;  // an orthographic camera ignores the depth
  RunFrames(1);
  EXPECT_TRUE(follow_->isVisible());
}

TEST_F(FollowTargetTest, ChildrenStayWhenHidingIsOff) {
  BuildScene([](UIFollowTarget& f) { f.disableIfInvisible = false; });
  target_->transform().SetLocalPosition({100, 0, 0});
  RunFrames(1);
  EXPECT_FALSE(follow_->isVisible());
  EXPECT_TRUE(child_->activeSelf());
  // The report of false still arrives: disableIfInvisible governs the children, not onChange.
  EXPECT_EQ(changes_, std::vector<bool>({true, false}));
}

TEST_F(FollowTargetTest, AMissingTaggedTargetDestroysTheAnchorOrDisablesIt) {
  // BuildScene has already set target, yet the unmatched tag decides: a tag takes precedence over
  // a preset object.
  BuildScene([](UIFollowTarget& f) { f.targetTag = "NoSuchTag"; });
  EXPECT_EQ(anchorHandle_.Get(), nullptr);

  BuildScene([](UIFollowTarget& f) {
    f.targetTag = "NoSuchTag";
    f.destroyWithTarget = false;
  });
  ASSERT_NE(anchorHandle_.Get(), nullptr);
  EXPECT_FALSE(follow_->enabled());

  // The tag turns up: the next SetTarget finds it and follows again.
  target_->SetTag("NoSuchTag");
  // Called by hand because the component is disabled. No frame runs before the checks, so the call
  // itself has to refresh visibility.
  follow_->SetTarget();
  EXPECT_TRUE(follow_->enabled());
  EXPECT_TRUE(follow_->isVisible());
  EXPECT_EQ(follow_->target.Get(), target_);
}

TEST_F(FollowTargetTest, TheAnchorGoesWhenItsTargetIsDestroyed) {
  BuildScene();
  world().Destroy(target_);
  RunFrames(2);
  EXPECT_EQ(anchorHandle_.Get(), nullptr);
}

TEST_F(FollowTargetTest, SetTargetByTagPicksTheActiveTaggedObject) {
  BuildScene([](UIFollowTarget& f) { f.targetTag = "Bucket"; });
  zw::GameObject* other = Inactive("Other Bucket");
  other->transform().SetLocalPosition({100, 0, 0});
  other->SetActive(true);
  // Still tagged Bucket, so two objects carry the tag and only the active one may be chosen.
  target_->SetActive(false);
  other->SetTag("Bucket");
  follow_->SetTarget();
  EXPECT_EQ(follow_->target.Get(), other);
  EXPECT_FALSE(follow_->isVisible());
}

}  // namespace
}  // namespace ui_test
