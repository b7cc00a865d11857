/*
 * Runs frames back to back, pacing between them, until one returns false.
 */
#include "frame_loop.h"

namespace zw_app {

int RunFrameLoop(FrameLoop loop) {
  while (loop.frame()) loop.pace();
  return loop.done();
}

}  // namespace zw_app
