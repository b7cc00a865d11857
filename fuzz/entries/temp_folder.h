#pragma once
// A private temporary folder for the files an entry point writes per input,
// removed with everything in it when the process ends.
#include <filesystem>
#include <stdlib.h>
#include <string>

namespace zw_fuzz {

struct TempFolder {
  std::string path;
  explicit TempFolder(const char* prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    path = mkdtemp(tmpl.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // Empties the folder for the next input.
  void Clear() const {
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(path, ec)) std::filesystem::remove_all(e.path(), ec);
  }
};

}  // namespace zw_fuzz
