#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "common/deployment_settings.h"
#include "engine/log.h"
#include "fuzz_entries.h"

namespace zw_fuzz {

namespace {

// A private folder holding the one settings file each input becomes.
struct SettingsDir {
  std::string path;
  SettingsDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zw-fuzz-settings-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~SettingsDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

int SettingsLoad(const uint8_t* data, size_t size) {
  static SettingsDir dir;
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
