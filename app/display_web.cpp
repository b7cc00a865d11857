#include "display.h"

namespace zw_app {

// The page's canvas is always there.
bool HasDisplay() { return true; }

}  // namespace zw_app
