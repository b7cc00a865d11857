#pragma once
// When a drawn frame reaches the window. On the desktop it is shown at the
// start of the next frame, so the driver's threads draw it while the game
// thread waits for the frame's time. In the browser the page shows the canvas
// as the frame callback that drew into it returns: the frame is shown at once.
namespace zw {

bool PresentsWhenDrawn();

}  // namespace zw
