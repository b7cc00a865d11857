#pragma once
// Small helpers shared by tests: the assets folder and temporary data folders.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zw_test {

// ZW_TEST_ASSETS when set (ctest sets it), otherwise the source tree's
// assets folder the build was configured from, so that a test program run
// by hand from any working folder finds the same files.
inline std::string AssetsDir() {
  const char* env = std::getenv("ZW_TEST_ASSETS");
  if (env && *env) return env;
#ifdef ZW_SOURCE_ASSETS
  return ZW_SOURCE_ASSETS;
#else
  return "assets";
#endif
}

// A fresh temporary folder, removed when the object goes.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zw-test-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace zw_test
