/*
 * Drains the SDL event queue and turns what it finds into input events, screen size updates and a
 * quit request. Poll is the entry point: the helpers above it translate key codes, buttons and
 * coordinates, and Poll passes the results to Input or Platform. State that outlives a call sits
 * in the Input object: finger slots, open controllers, joystick names and the flags for the
 * controller subsystem. Shutdown uses that state to close the controllers and to give back the
 * subsystem if Poll started it.
 */
#include "input/input_sdl.h"

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/alloc_count.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/platform.h"

namespace zw {

namespace {

// Letters, digits and function keys are mapped by their offset from the first of the run, so Key
// must keep A to Z, Num0 to Num9 and F1 to F12 consecutive and in SDL's order. For example SDLK_c
// is 2 past SDLK_a and becomes Key::A + 2. Codes with no match give Key::Unknown, which Poll
// drops.
Key KeyFromSdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
    // Android's back button arrives as this code, so it acts as Escape.
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftCtrl;
    case SDLK_RCTRL: return Key::RightCtrl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    default: return Key::Unknown;
  }
}

// Writes out only when it returns true. On false the caller's variable is left as it was, so the
// result must be tested before out is read.
bool ButtonFromSdl(uint8_t b, ControllerButton& out) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: out = ControllerButton::A; return true;
    case SDL_CONTROLLER_BUTTON_B: out = ControllerButton::B; return true;
    case SDL_CONTROLLER_BUTTON_X: out = ControllerButton::X; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = ControllerButton::Y; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = ControllerButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_GUIDE: out = ControllerButton::Guide; return true;
    case SDL_CONTROLLER_BUTTON_START: out = ControllerButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = ControllerButton::LeftStick; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = ControllerButton::RightStick; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = ControllerButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = ControllerButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = ControllerButton::DPadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = ControllerButton::DPadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = ControllerButton::DPadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = ControllerButton::DPadRight; return true;
    default: return false;
  }
}

// Mouse coordinates are window points; the screen is measured in drawable
// pixels (they differ on high-density displays).
Vec2 MouseToPixel(Uint32 windowId, int x, int y) {
  // The scale stays 1 when the window no longer exists or has no size, which also rules out a
  // division by zero. With a window 800 points wide and a screen of 1600 pixels the scale is 2, so
  // x = 100 becomes 200.
  Vec2 scale{1, 1};
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    const Platform& p = Platform::Get();
    if (ww > 0 && wh > 0) scale = {static_cast<float>(p.screenWidth()) / ww, static_cast<float>(p.screenHeight()) / wh};
  }
  return {static_cast<float>(x) * scale.x, static_cast<float>(y) * scale.y};
}

// The size passed in is in window points. For an OpenGL window it is replaced by the drawable size
// in pixels; for others it is used as it came.
void UpdateScreenSize(Uint32 windowId, int w, int h) {
  if (SDL_Window* win = SDL_GetWindowFromID(windowId)) {
    if (SDL_GetWindowFlags(win) & SDL_WINDOW_OPENGL) SDL_GL_GetDrawableSize(win, &w, &h);
  }
  // An empty size is ignored, so the screen size set earlier stays in force.
  if (w > 0 && h > 0) Platform::Get().SetScreenSize(w, h);
}

// The position of a name in the result is SDL's device index. If SDL reports an error as a
// negative count, the loop does not run and the list is empty.
std::vector<std::string> JoystickNames() {
  std::vector<std::string> names;
  int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i) {
    const char* name = SDL_IsGameController(i) ? SDL_GameControllerNameForIndex(i) : SDL_JoystickNameForIndex(i);
    // A joystick without a name keeps its place as an empty string, so later names do not shift. A
    // std::string must not be built from a null pointer either.
    names.emplace_back(name ? name : "");
  }
  return names;
}

}  // namespace

void InputSdl::Poll(Input& in, bool acceptPlayerInput) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (!in.def_.headless && !in.controllersInitialised_) {
    in.controllersInitialised_ = true;  // tried once; a failure is not retried every frame
    // SDL counts the starts of a subsystem, so the flag records that one matching quit is due in
    // Shutdown. Controllers that are already plugged in are announced through the event queue and
    // opened in the loop below.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
      in.controllerSubsystemOwned_ = true;
    else
      log::Warning(std::string("Input: game controllers unavailable: ") + SDL_GetError());
  }

  using T = Input::EventType;
  SDL_Event ev;
  // The window system's own allocations while it hands over events count
  // with the driver's.
  alloc::DriverScope windowSystem;
  // The queue is emptied even when player input is not accepted. Those events are dropped, so they
  // do not pile up and play back later.
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        Platform::Get().Quit();
        break;
      case SDL_WINDOWEVENT:
        // SIZE_CHANGED comes for resizes by the user and by the program alike. On focus loss
        // everything held is released, as the matching release may happen while another window has
        // the focus.
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          UpdateScreenSize(ev.window.windowID, ev.window.data1, ev.window.data2);
        else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && acceptPlayerInput)
          in.ReleaseAll();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Auto-repeat is skipped, so a held key gives one KeyDown. The key code follows the
        // keyboard layout, not the key's physical place.
        if (!acceptPlayerInput || ev.key.repeat) break;
        Key k = KeyFromSdl(ev.key.keysym.sym);
        if (k != Key::Unknown) in.Apply({ev.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp, 0, {}, k});
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches also arrive as synthetic mouse events; the finger events carry them.
        if (!acceptPlayerInput || ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        in.Apply({ev.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp, kMousePointerId,
                  MouseToPixel(ev.button.windowID, ev.button.x, ev.button.y)});
        break;
      case SDL_MOUSEMOTION:
        if (!acceptPlayerInput || ev.motion.which == SDL_TOUCH_MOUSEID) break;
        in.Apply({T::PointerMove, kMousePointerId, MouseToPixel(ev.motion.windowID, ev.motion.x, ev.motion.y)});
        break;
      case SDL_MOUSEWHEEL: {
        if (!acceptPlayerInput || ev.wheel.which == SDL_TOUCH_MOUSEID) break;
        // With flipped scrolling SDL reports the opposite sign; this turns it back, so y = -1
        // becomes 1.
        const float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        InputEvent e;
        e.type = T::Wheel;
        e.wheel = {flip * static_cast<float>(ev.wheel.x), flip * static_cast<float>(ev.wheel.y)};
        in.Apply(e);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (!acceptPlayerInput) break;
        // The slot index serves as the finger's pointer id and stays the same from down to up.
        // With slots 0 and 1 in use, lifting the finger in 0 leaves the other at 1, and the next
        // finger down takes 0.
        int slot = -1;
        for (size_t i = 0; i < in.fingers_.size(); ++i) {
          const auto& f = in.fingers_[i];
          if (f.used && f.touchId == ev.tfinger.touchId && f.fingerId == ev.tfinger.fingerId) slot = static_cast<int>(i);
        }
        if (slot < 0 && ev.type == SDL_FINGERDOWN) {
          for (size_t i = 0; i < in.fingers_.size() && slot < 0; ++i)
            if (!in.fingers_[i].used) {
              in.fingers_[i] = {true, ev.tfinger.touchId, ev.tfinger.fingerId};
              slot = static_cast<int>(i);
            }
        }
        if (slot < 0) break;  // more fingers than slots, or a finger we never saw go down
        const Platform& p = Platform::Get();
        // SDL gives finger positions as fractions of the window: 0.5 on a screen 1600 pixels wide
        // is pixel 800.
        Vec2 pixel{ev.tfinger.x * static_cast<float>(p.screenWidth()), ev.tfinger.y * static_cast<float>(p.screenHeight())};
        T type = ev.type == SDL_FINGERDOWN ? T::PointerDown : ev.type == SDL_FINGERUP ? T::PointerUp : T::PointerMove;
        in.Apply({type, slot, pixel});
        // The slot is freed only after the PointerUp has been applied under its id.
        if (type == T::PointerUp) in.fingers_[static_cast<size_t>(slot)].used = false;
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // In this event "which" is a device index, while in the removal event it is an instance
        // id, hence the different lookups.
        if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) {
          in.controllers_.push_back(c);
        } else {
          log::Warning(std::string("Input: cannot open game controller: ") + SDL_GetError());
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (SDL_GameController* c = SDL_GameControllerFromInstanceID(ev.cdevice.which)) {
          // Taken off the list before it is closed, so Shutdown cannot close the same handle
          // again.
          std::erase(in.controllers_, static_cast<void*>(c));
          SDL_GameControllerClose(c);
        }
        break;
      case SDL_JOYDEVICEADDED:
      case SDL_JOYDEVICEREMOVED:
        // The whole list is rebuilt because device indexes can shift when a device comes or goes.
        in.joystickNames_ = JoystickNames();
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        ControllerButton b;
        if (!acceptPlayerInput || !ButtonFromSdl(ev.cbutton.button, b)) break;
        in.Apply({ev.type == SDL_CONTROLLERBUTTONDOWN ? T::ButtonDown : T::ButtonUp, 0, {}, Key::Unknown, b});
        break;
      }
      default:
        break;
    }
  }
}

void InputSdl::Shutdown(Input& in) {
  // After SDL_Quit the controllers are already gone; closing them again would
  // touch freed memory.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
    for (void* c : in.controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
  }
  in.controllers_.clear();
  // Runs after the controllers are closed, and only for a start made by Poll. A second Shutdown
  // finds an empty list and a cleared flag, and does nothing.
  if (in.controllerSubsystemOwned_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  in.controllerSubsystemOwned_ = false;
}

}  // namespace zw
