#pragma once
// The scene manager: every scene file carries one with its scene number. It
// loads other scenes asynchronously by number and reports the progress every
// frame, carries the test-mode switch from the main scene to the others, and
// hosts the on-screen frame counter.
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/scene_load.h"

class PlayerScene : public zw::Component {
 public:
  static constexpr int kMainScene = 0;

  int scene = 1;
  bool testMode = false;
  int testModeMaxTossItems = 10;
  bool clearPrefsOnRun = false;
  // Progress (0..1) of the running scene load, raised every frame while it runs.
  zw::Event<float> onSceneLoadProgress;

  // Frame counter.
  std::string keyName = "FPSCounter";
  bool fpsEnabled = false;
  float fpsAverage = -1;           // frames counted in the last whole second; -1 before one was measured
  float frameCountLastSecond = 0;  // frame number at the last whole-second boundary
  float timeLastFrame = 0;         // game time at the last whole-second boundary
  // The new frame rate, or -1 when the counter is off.
  zw::Event<float> onFpsChange;

  static PlayerScene* Instance() { return instance_.Get(); }

  // "Level_Main" for scene 0, otherwise "Level_0" followed by the number.
  static std::string SceneFileName(int sceneNumber);

  int GetScene() const { return scene; }
  bool GetTestMode() const { return testMode; }
  int GetTestModeMaxTossItems() const { return testModeMaxTossItems; }

  // Starts loading another scene; the current scene number does nothing.
  void LoadSceneAsync(int sceneToLoad);
  const std::shared_ptr<zw::SceneLoadOp>& asyncSceneLoad() const { return asyncSceneLoad_; }
  // Test mode asked for on the command line: on in every scene, whatever the
  // scene file or the store say.
  static void SetTestModeOverride(bool on) { testModeOverride_ = on; }
  // The main scene writes its test mode to the store (optionally clearing it
  // first); every other scene reads it from there.
  void SetTestMode();

  // Frame counter: follows the stored "FPSCounter" (default: the test mode).
  // It reads -1 (nothing shown) until the first whole second after it was
  // switched on has been measured.
  void SetFpsCounter();
  void UpdateFps();
  float GetFps() const { return fpsEnabled ? fpsAverage : -1.0f; }
  void NotifyFpsChange() { onFpsChange.Raise(GetFps()); }

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<PlayerScene>& f) {
    f.Field("scene", &PlayerScene::scene)
        .Field("testMode", &PlayerScene::testMode)
        .Field("testModeMaxTossItems", &PlayerScene::testModeMaxTossItems)
        .Field("clearPrefsOnRun", &PlayerScene::clearPrefsOnRun)
        .Field("keyName", &PlayerScene::keyName);
  }

  static inline const std::string kTestModeKey = "TestMode";

 private:
  std::shared_ptr<zw::SceneLoadOp> asyncSceneLoad_;
  // The counter was just switched on: the next whole second only sets the
  // baseline.
  bool fpsBaselinePending_ = false;
  static zw::Handle<PlayerScene> instance_;
  static inline bool testModeOverride_ = false;
};
