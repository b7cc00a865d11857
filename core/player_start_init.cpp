#include "core/player_start_init.h"

#include <cstdint>
#include <limits>

#include "core/player_config.h"
#include "engine/analytics.h"
#include "engine/platform.h"
#include "engine/prefs.h"

namespace {

// Handhelds and TV boxes run full screen; a desktop window is left as the
// user has it (full screen there is a toggle, never forced at start).
bool RunsOnHandheldOrTV() {
#if defined(__ANDROID__)
  return true;
#else
  return zw::Platform::Get().IsTvOS();
#endif
}

std::vector<zw::AnalyticsEntry> VersionEntries() {
  // The version numbers are reported as zeros.
  return {{"Major", uint32_t{0}}, {"Minor", uint32_t{0}}, {"Build", uint32_t{0}}, {"Revision", uint32_t{0}}};
}

}  // namespace

int PlayerStartInit::RunCount() {
  zw::Prefs& prefs = zw::Prefs::Get();
  return prefs.HasKey(keyRunCount) ? prefs.GetInt(keyRunCount) : 1;
}

void PlayerStartInit::Awake() {
  zw::Platform& platform = zw::Platform::Get();
  platform.SetTargetFrameRate(kTargetFrameRate);
  platform.SetVSyncCount(1);
}

void PlayerStartInit::Start() {
  SetScreen();
  CountRun();
  SendVersionEvents();
}

void PlayerStartInit::SetScreen() {
  zw::Platform& platform = zw::Platform::Get();
  platform.SetAutorotate(true, true, true, true);
  platform.SetOrientation(zw::ScreenOrientation::AutoRotation);
  if (RunsOnHandheldOrTV()) platform.SetFullScreen(true);
}

void PlayerStartInit::CountRun() {
  zw::Prefs& prefs = zw::Prefs::Get();
  // Saturates at the int maximum instead of overflowing.
  const int stored = prefs.HasKey(keyRunCount) ? prefs.GetInt(keyRunCount) : 0;
  runCount = stored < std::numeric_limits<int>::max() ? stored + 1 : stored;
  prefs.SetInt(keyRunCount, runCount);
  prefs.Save();
}

void PlayerStartInit::SendVersionEvents() {
  zw::Analytics& analytics = zw::Analytics::Get();
  analytics.CustomEvent("GameVersion", VersionEntries());

  PlayerConfig* config = PlayerConfig::Instance();
  const bool tv = config && config->IsAndroidTV();
  std::vector<zw::AnalyticsEntry> device = VersionEntries();
  device.push_back({"Family", std::string(tv ? "Android.TV" : "Android")});
  analytics.CustomEvent("DeviceVersion", std::move(device));
}

ZW_REGISTER_COMPONENT(PlayerStartInit);
