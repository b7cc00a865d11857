#pragma once
// Whether the game can open a window here; without one it runs headless.

namespace zw_app {

bool HasDisplay();

}  // namespace zw_app
