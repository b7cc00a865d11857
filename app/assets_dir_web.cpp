#include "assets_dir.h"

namespace zw_app {

// The page packs the assets into its virtual file system at ZW_DEFAULT_ASSETS
// ("/assets"), loaded before main() starts.
std::string DefaultAssetsDir() { return ZW_DEFAULT_ASSETS; }

}  // namespace zw_app
