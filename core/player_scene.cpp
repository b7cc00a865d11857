/*
 * Manages one scene: sets test mode on waking, then the frame counter at start, and each frame
 * watches a pending scene load and counts frames. Test mode and the counter setting travel between
 * scenes through the preferences. Awake must settle testMode before Start, since SetFpsCounter
 * takes its default from it.
 */
#include "core/player_scene.h"

#include <cmath>

#include "core/save_notice.h"
#include "core/scene_return.h"
#include "engine/analytics.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/world.h"

zw::Handle<PlayerScene> PlayerScene::instance_;

// Scene 3 gives "Level_03"; the main scene has a name of its own.
std::string PlayerScene::SceneFileName(int sceneNumber) {
  if (sceneNumber == kMainScene) return "Level_Main";
  return "Level_0" + std::to_string(sceneNumber);
}

void PlayerScene::Awake() {
  // A newly loaded scene's manager replaces the previous one.
  instance_ = this;
  SetTestMode();
}

void PlayerScene::Start() {
  SetFpsCounter();
  scene_return::ShowPendingMessage();
}

void PlayerScene::Update() {
  if (asyncSceneLoad_) {
    if (asyncSceneLoad_->failed()) {
      zw::log::Error("PlayerScene::Update, loading '" + asyncSceneLoad_->sceneName() +
                     "' failed: " + asyncSceneLoad_->result().error);
      // Moving the pointer out empties the member, so a failure is handled in one frame only,
      // while the local copy keeps the name and error alive for the call below.
      const std::shared_ptr<zw::SceneLoadOp> failed = std::move(asyncSceneLoad_);
      // Nobody is left on "Loading": back to this scene, with a message.
      scene_return::ReturnAfterFailedLoad(gameObject().world(), failed->sceneName(), failed->result().error);
    } else if (!asyncSceneLoad_->done()) {
      onSceneLoadProgress.Raise(asyncSceneLoad_->progress());
    }
  }
  if (fpsEnabled) UpdateFps();
  save_notice::ShowIfNeeded();
}

void PlayerScene::LoadSceneAsync(int sceneToLoad) {
  if (sceneToLoad == scene) return;
  if (sceneToLoad < 0) {
    zw::log::Warning("PlayerScene::LoadSceneAsync, no scene " + std::to_string(sceneToLoad));
    return;
  }
  asyncSceneLoad_ = gameObject().world().LoadSceneAsync(SceneFileName(sceneToLoad));
  zw::Analytics::Get().CustomEvent("Load", {{"Scene", int32_t{sceneToLoad}}});
}

// The main scene decides test mode and stores it; other scenes read the stored value, unless the
// override forces it on.
void PlayerScene::SetTestMode() {
  zw::Prefs& prefs = zw::Prefs::Get();
  if (testModeOverride_) testMode = true;
  if (scene == kMainScene) {
    // Wiping comes before the write below, or the flag would be lost with the rest.
    if (testMode && clearPrefsOnRun) prefs.DeleteAll();
    prefs.SetInt(kTestModeKey, testMode ? 1 : 0);
    prefs.Save();
  } else {
    testMode = testModeOverride_ || prefs.GetInt(kTestModeKey, 0) > 0;
  }
}

void PlayerScene::SetFpsCounter() {
  zw::Prefs& prefs = zw::Prefs::Get();
  const bool wasEnabled = fpsEnabled;
  fpsEnabled = testMode;
  // A stored choice wins over test mode, which only supplies the first default.
  if (prefs.HasKey(keyName)) {
    fpsEnabled = prefs.GetInt(keyName) > 0;
  } else {
    prefs.SetInt(keyName, testMode ? 1 : 0);
    prefs.Save();
  }
  if (fpsEnabled && !wasEnabled) {
    // Counting restarts at the next whole second, so that the first value
    // reported covers one full second rather than the time the counter was off.
    timeLastFrame = zw::Time::Get().time();
    fpsBaselinePending_ = true;
    fpsAverage = -1;
  }
  NotifyFpsChange();
}

void PlayerScene::UpdateFps() {
  zw::Time& time = zw::Time::Get();
  const float now = time.time();
  // Goes on only when the whole second changes, as from 12.98 to 13.01.
  if (std::floor(now) == std::floor(timeLastFrame)) return;
  const float frame = static_cast<float>(time.frameCount());
  const bool baselineOnly = fpsBaselinePending_;
  fpsBaselinePending_ = false;
  // With 1200 frames at the last mark and 1260 now, the result is 60.
  if (!baselineOnly) fpsAverage = frame - frameCountLastSecond;
  frameCountLastSecond = frame;
  timeLastFrame = now;
  if (!baselineOnly) NotifyFpsChange();
}

ZW_REGISTER_COMPONENT(PlayerScene);
