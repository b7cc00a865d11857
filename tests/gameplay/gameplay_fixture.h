#pragma once
// A headless engine with physics and input (no drawing, no sound) and a small
// game built in code: the managers, a main camera at the game camera's
// viewpoint of level 1, and level roots that each hold a "Toss" controller
// with its hit target, one ball template (tag "Red") and one scoring volume
// ("TossTarget1", tagged so too, expecting red balls) where an upward swipe
// of any ordinary length lands the ball. The interface camera carries the
// floating text and the anchor "PointsTextTarget1" that follows the active
// level's TossTarget1.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/player_scene.h"
#include "core/player_state.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/ui/floating_text.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "engine/world.h"
#include "gameplay/switch_to_level.h"
#include "gameplay/third_person_camera.h"
#include "gameplay/toss.h"
#include "gameplay/toss_projectile.h"
#include "gameplay/toss_target.h"
#include "online/highscores_azure.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"
#include "support/game_fixture.h"
#include "support/pointer_drag.h"
#include "support/test_env.h"
#include "common/ui_follow_target.h"

namespace gameplay_test {

inline constexpr float kBallMass = 0.8f;
inline constexpr float kBallRadius = 0.13f;
// Where a straight upward throw at the smallest force comes down (from 1 m
// up to 0.6 m up, with kBallMass): about 2.7 m ahead.
inline constexpr float kTargetDistance = 2.7f;

struct Level {
  zw::GameObject* root = nullptr;
  zw::GameObject* tossObject = nullptr;
  Toss* toss = nullptr;
  zw::GameObject* hitTarget = nullptr;
  zw::GameObject* ball = nullptr;  // the template
  zw::GameObject* target = nullptr;
  TossTarget* tossTarget = nullptr;
};

struct GameDef {
  int levels = 2;
  int scene = 1;
  bool testMode = false;
  int testModeMaxTossItems = 10;
  bool switcher = true;
};

class GameplayTest : public zw_test::GameTest {
 protected:
  static zw::EngineDef Config() {
    zw::EngineDef cfg = zw_test::HeadlessConfig();
    cfg.skipModules = {"render", "audio"};
    return cfg;
  }

  void Build(const GameDef& def = {}) {
    engine_.reset();
    engine_ = std::make_unique<zw::Engine>(Config());
    AddManagers(def.scene);
    // Outside the main scene the test mode is read from the store at start;
    // set it directly after that.
    engine_->RunFrame();
    scene_->testMode = def.testMode;
    scene_->testModeMaxTossItems = def.testModeMaxTossItems;

    AddManager<HighscoresAzure>("Online");

    zw::ObjectDef cam;
    cam.name = "Main Camera";
    cam.tag = "MainCamera";
    cam.active = false;
    cameraObject_ = world().CreateObject(cam);
    camera_ = cameraObject_->AddComponent<zw::Camera>();
    gameCamera_ = cameraObject_->AddComponent<ThirdPersonCamera>();
    // The game camera's viewpoint of level 1, so swipes work from the start.
    cameraObject_->transform().SetPosition({0, 2.4f, -1.6f});
    cameraObject_->transform().LookAt({0, 1.9f, -0.3f});
    cameraObject_->SetActive(true);

    zw::ObjectDef ui;
    ui.name = "UI Camera";
    ui.tag = "UI_Camera";
    ui.active = false;
    uiCamera_ = world().CreateObject(ui);
    uiCamera_->AddComponent<zw::UIRoot>();
    floatingText_ = uiCamera_->AddComponent<zw::FloatingText>();
    zw::GameObject* anchor = Inactive("PointsTextTarget1", uiCamera_);
    anchor->AddComponent<zw::Widget>()->anchor = zw::Anchor::TopLeft;
    anchor_ = anchor->AddComponent<UIFollowTarget>();
    anchor_->targetTag = "TossTarget1";
    anchor_->destroyWithTarget = false;
    anchor->SetActive(true);
    uiCamera_->SetActive(true);

    zw::ObjectDef ground;
    ground.name = "Ground";
    ground.localPosition = {0, -0.5f, 0};
    world().CreateObject(ground)->AddComponent<zw::BoxCollider>()->size = {400, 1, 60};

    for (int i = 1; i <= def.levels; ++i) levels_.push_back(MakeLevel(i, {40.0f * (i - 1), 0, 0}));

    AddScoring();
    if (def.switcher) {
      zw::GameObject* sw = Inactive("Switcher");
      switcher_ = sw->AddComponent<SwitchToLevel>();
      sw->SetActive(true);
    }
    engine_->RunFrame();
  }

  Level MakeLevel(int n, zw::Vec3 origin) {
    Level l;
    zw::ObjectDef root;
    root.name = "Level_" + std::to_string(n);
    root.tag = root.name;
    root.localPosition = origin;
    l.root = world().CreateObject(root);

    l.ball = Inactive("Ball", l.root);
    l.ball->SetTag("Red");
    auto* rb = l.ball->AddComponent<zw::Rigidbody>();
    rb->mass = kBallMass;
    l.ball->AddComponent<zw::SphereCollider>()->radius = kBallRadius;
    l.ball->AddComponent<TossProjectile>();

    l.tossObject = Inactive("Toss", l.root);
    zw::ObjectDef hit;
    hit.name = "HitTarget";
    hit.tag = "HitTarget";
    hit.parent = l.tossObject;
    hit.localPosition = {0, 1, 0};
    l.hitTarget = world().CreateObject(hit);
    zw::ObjectDef pad;
    pad.name = "Pad";
    pad.parent = l.hitTarget;
    pad.localPosition = {0, -kBallRadius - 0.05f, 0};
    world().CreateObject(pad)->AddComponent<zw::BoxCollider>()->size = {0.5f, 0.1f, 0.5f};
    l.toss = l.tossObject->AddComponent<Toss>();
    l.toss->tossObjects = {l.ball};

    l.target = Inactive("TossTarget1", l.root);
    l.target->SetTag("TossTarget1");
    l.target->transform().SetLocalPosition({0, 0.4f, kTargetDistance});
    auto* box = l.target->AddComponent<zw::BoxCollider>();
    box->isTrigger = true;
    box->size = {1.2f, 0.8f, 1.4f};
    l.tossTarget = l.target->AddComponent<TossTarget>();
    l.tossTarget->expectedItem = l.ball;
    return l;
  }

  zw::Input& input() { return *zw::Input::Current(); }

  void RunSeconds(float s) { RunFrames(static_cast<int>(std::ceil(s * 60.0f - 1e-3f))); }

  // Chooses a level, starts playing, and waits for the first item.
  void Play(int level = 1) {
    level_->SetLevel(level);
    state_->SetState(PlayerState::PlayerStates::Playing);
    RunSeconds(0.7f);
  }

  zw::Vec2 ScreenPoint(zw::Vec3 world) const {
    zw::Vec3 p = camera_->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  zw::Vec2 HitTargetPixel(int level = 1) const { return ScreenPoint(levels_[level - 1].hitTarget->transform().position()); }

  // A real swipe: press, drag evenly over the frames, release. delta is in
  // screen pixels (y down: an upward swipe has a negative y).
  void Swipe(zw::Vec2 from, zw::Vec2 delta, int frames = 12) { zw_test::Drag(*engine_, from, delta, frames); }
  // An upward swipe from the hit target of the given length and angle from
  // the vertical (degrees, positive to the right).
  void Throw(float pixels = 300, float degrees = 0, int level = 1) {
    Swipe(HitTargetPixel(level), zw_test::UpwardDrag(pixels, degrees));
  }

  // A swipe record as the recogniser reports it (y up), starting on a pixel.
  zw::Swipe SwipeRecord(zw::Vec2 startPixel, zw::Vec2 directionUp, float seconds = 0.2f) const {
    zw::Swipe s;
    s.startPixel = startPixel;
    s.startPosition = {startPixel.x, 720.0f - startPixel.y};
    s.direction = directionUp;
    s.duration = seconds;
    s.speed = glm::length(directionUp) / seconds;
    return s;
  }

  int CountNamed(const std::string& name) const {
    int n = 0;
    engine_->world().ForEachActive([&](zw::GameObject& o) {
      n += o.name() == name ? 1 : 0;
      return true;
    });
    return n;
  }

  SwitchToLevel* switcher_ = nullptr;
  zw::GameObject* cameraObject_ = nullptr;
  zw::Camera* camera_ = nullptr;
  ThirdPersonCamera* gameCamera_ = nullptr;
  zw::GameObject* uiCamera_ = nullptr;
  zw::FloatingText* floatingText_ = nullptr;
  UIFollowTarget* anchor_ = nullptr;
  std::vector<Level> levels_;
};

}  // namespace gameplay_test
