#pragma once
// The frame loop of the executable. The desktop build runs it here until the
// game ends; the browser's runs one frame per animation frame of the page and
// returns at once (the page keeps the game alive after main() returns).
#include <functional>

namespace zw {
class Engine;
}

namespace zw_app {

struct FrameLoop {
  zw::Engine* engine = nullptr;   // the running game (the page's hooks read it)
  std::function<bool()> frame;    // runs one frame; false ends the run
  std::function<void()> pace;     // waits out the rest of a real-time frame
  std::function<int()> done;      // after the last frame: the exit status
};

// Desktop: runs the frames and returns done()'s status. Browser: starts the
// frames on the page's frame callback and returns 0.
int RunFrameLoop(FrameLoop loop);

}  // namespace zw_app
