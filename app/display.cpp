#include "display.h"

#include <cstdlib>

namespace zw_app {

// An X or Wayland display to open the window on.
bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

}  // namespace zw_app
