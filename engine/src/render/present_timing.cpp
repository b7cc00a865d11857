/*
 * The desktop answer: showing a drawn frame waits for the next.
 */
#include "render/present_timing.h"

namespace zw {

bool PresentsWhenDrawn() { return false; }

}  // namespace zw
