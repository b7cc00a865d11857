#pragma once
// Where the game's assets are when --assets does not say.
#include <string>

namespace zw_app {

std::string DefaultAssetsDir();

}  // namespace zw_app
