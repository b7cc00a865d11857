// The browser's frame loop: one frame of the game per animation frame of the
// page (the browser paces it to the display), and the hooks the page calls
// into the running game.
#include "frame_loop.h"

#include <emscripten.h>

#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/script/script.h"

namespace zw_app {
namespace {

FrameLoop g_loop;
bool g_ended = false;

void Frame() {
  if (g_ended) return;
  if (g_loop.frame()) return;
  g_ended = true;
  emscripten_cancel_main_loop();
  const int status = g_loop.done();
  // The page learns that the run ended (a script finished, the game quit);
  // the game stays in memory, so its state can still be read.
  EM_ASM({ if (Module.zwEnded) Module.zwEnded($0); }, status);
}

}  // namespace

int RunFrameLoop(FrameLoop loop) {
  g_loop = std::move(loop);
  // 0 frames a second: the browser's own frame callback sets the pace. main()
  // returns at once; the runtime stays alive for the frames.
  emscripten_set_main_loop(&Frame, 0, 0);
  return 0;
}

}  // namespace zw_app

extern "C" {

// The same JSON as the script's dump command; the text lives until the next
// call. An empty object while no game runs.
EMSCRIPTEN_KEEPALIVE const char* zw_dump() {
  static std::string text;
  text = zw_app::g_loop.engine ? zw::ScriptRunner::DumpText(*zw_app::g_loop.engine) : "{}";
  return text.c_str();
}

// Where an object (named as a script names it) is on the screen, in
// drawable pixels from the top left, as "x y"; empty when it is not shown.
EMSCRIPTEN_KEEPALIVE const char* zw_screen_point(const char* name) {
  static std::string text;
  text.clear();
  zw::GameObject* object = name ? zw::ScriptRunner::FindObject(name) : nullptr;
  if (!object) return text.c_str();
  if (auto p = zw::ScriptRunner::ObjectScreenPoint(*object)) text = std::to_string(p->x) + " " + std::to_string(p->y);
  return text.c_str();
}

// The back key from the page (the history back gesture): down, then up on a
// later frame.
EMSCRIPTEN_KEEPALIVE void zw_back(int down) {
  zw::Input* input = zw::Input::Current();
  if (!input) return;
  if (down)
    input->InjectKeyDown(zw::Key::Escape);
  else
    input->InjectKeyUp(zw::Key::Escape);
}

}  // extern "C"
