/*
 * Update counts a timer down and has SetLabel rebuild the resolution text in one reused string.
 * The list of display modes is read once in Start, and SetLabel steps through that stored copy. A
 * second component switches its own object off at start unless test mode is on.
 */
#include "ui/diagnostics/label_screen_resolution.h"

#include "core/player_scene.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "ui/text_append.h"

void LabelScreenResolution::Awake() {
  LabelWidget::Awake();
  // Rebuilding reuses this capacity, so texts of up to 100 characters need no new allocation.
  labelText_.reserve(100);
}

void LabelScreenResolution::Start() {
  started = true;
  resolutions = zw::Platform::Get().resolutions();
}

void LabelScreenResolution::Update() {
  nextRes -= zw::Time::Get().deltaTime();
  if (nextRes <= 0) {
    nextRes = kRefreshSeconds;
    SetLabel();
  }
}

void LabelScreenResolution::SetLabel() {
  zw::Platform& platform = zw::Platform::Get();
  currentResolution = {platform.screenWidth(), platform.screenHeight(), 0};
  labelText_.assign("Resolution ");
  AppendInt(labelText_, currentResolution.width);
  labelText_.append("x");
  AppendInt(labelText_, currentResolution.height);
  PlayerScene* scene = PlayerScene::Instance();
  if (scene && scene->GetTestMode()) {
    // Starting from -1, three modes give 0, 1, 2, 0. An empty list is skipped to avoid a modulo by
    // zero, and the index then stays at -1.
    if (!resolutions.empty()) lastRes = (lastRes + 1) % static_cast<int>(resolutions.size());
    labelText_.append(" of ");
    if (lastRes < 0) {
      labelText_.append("none");
    } else {
      const zw::Resolution& r = resolutions[static_cast<size_t>(lastRes)];
      AppendInt(labelText_, r.width);
      labelText_.append("x");
      AppendInt(labelText_, r.height);
    }
  }
  ShowText(labelText_);
}

void TestModeObject::SetGamgeObjectState() {
  PlayerScene* scene = PlayerScene::Instance();
  if (!scene || !scene->GetTestMode()) gameObject().SetActive(false);
}

ZW_REGISTER_COMPONENT(LabelScreenResolution);
ZW_REGISTER_COMPONENT(TestModeObject);
