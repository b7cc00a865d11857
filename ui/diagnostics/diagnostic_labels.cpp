/*
 * Each label takes its text from a build-time setting or from the scene's test mode, keeps it in a
 * public field and passes it to ShowText.
 */
#include "ui/diagnostics/diagnostic_labels.h"

#include "core/player_scene.h"

#ifndef ZW_VERSION
// Applies only when the build sets no version; a replacement must be a string literal.
#define ZW_VERSION "0.1.0.0"
#endif

const char* LabelGameVersion::BuildVersion() { return ZW_VERSION; }

void LabelGameVersion::SetLabel() {
  gameVersion = BuildVersion();
  ShowText("Version " + gameVersion);
}

bool LabelDevBuild::IsDevelopmentBuild() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

void LabelDevBuild::SetLabel() {
  stringLabel = IsDevelopmentBuild() ? "(Dev Build)" : "";
  ShowText(stringLabel);
}

void LabelTestMode::SetLabel() {
  PlayerScene* scene = PlayerScene::Instance();
  // Without a player scene the label is empty, as outside test mode.
  stringLabel = scene && scene->GetTestMode() ? "(Test Mode)" : "";
  ShowText(stringLabel);
}

ZW_REGISTER_COMPONENT(LabelGameVersion);
ZW_REGISTER_COMPONENT(LabelDevBuild);
ZW_REGISTER_COMPONENT(LabelTestMode);
