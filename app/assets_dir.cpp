#include "assets_dir.h"

#include <SDL2/SDL.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace zw_app {

// The assets folder: beside the program (a build tree links its source
// tree's assets there), then the installed share folder relative to the
// program (<prefix>/bin/zabberwick -> <prefix>/share/zabberwick), then the
// system's. No build path is compiled in, so an installed or copied program
// finds its data wherever its prefix is.
std::string DefaultAssetsDir() {
  std::vector<std::string> candidates;
  if (char* base = SDL_GetBasePath()) {
    candidates.push_back(std::string(base) + "assets");
    candidates.push_back(std::string(base) + "../share/zabberwick");
    SDL_free(base);
  }
  candidates.push_back("/usr/share/zabberwick");
  for (const std::string& dir : candidates) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir + "/scenes", ec)) return std::filesystem::weakly_canonical(dir, ec).string();
  }
  return "assets";  // the working folder's: a clear "cannot start" names it
}

}  // namespace zw_app
