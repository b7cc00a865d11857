#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/deployment_settings.h"
#include "engine/log.h"
#include "fuzz_entries.h"
#include "temp_folder.h"

namespace zw_fuzz {

int SettingsLoad(const uint8_t* data, size_t size) {
  // The folder of the one settings file each input becomes.
  static TempFolder dir("zw-fuzz-settings");
  zw::log::SetConsoleQuiet(true);
  {
    std::ofstream out(dir.path + "/config.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const DeploymentSettings s = DeploymentSettings::Load("", dir.path);
  // What is kept keeps its documented form, whatever the file said.
  const std::string& seps = s.backend.changeIdSeparators;
  const bool ok = (seps.empty() || seps.size() == 3) && s.backend.timeoutSeconds > 0 &&
                  s.backend.timeoutSeconds <= 600 && s.ads.testAdSeconds >= 0.5 && s.ads.testAdSeconds <= 120 &&
                  s.ads.vunglePlacementId.size() <= 4096;
  if (!ok) {
    std::fprintf(stderr, "settings fuzz: a kept value is out of its bounds\n");
    std::abort();
  }
  return 0;
}

}  // namespace zw_fuzz
