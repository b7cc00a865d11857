#include "render/present_timing.h"

namespace zw {

// A picture copied to the canvas at the start of the next frame callback
// does not reach the page (headless Chromium shows black while the scene is
// drawn every frame): it is copied in the callback that drew it.
bool PresentsWhenDrawn() { return true; }

}  // namespace zw
