#pragma once
// The input module: keyboard, mouse, touch and game controllers, polled from
// SDL at the start of every frame (it is the first module to run), the
// pointer listeners with capture, the swipe recogniser, and input injection.
//
// Every input, real or injected, goes through one path: it updates the key,
// button and pointer state and dispatches pointer presses to the listeners.
// Injected input is queued and applied, in order, at the next BeginFrame
// (before the real SDL events of that frame), so scripts and tests drive
// exactly what a player would. While a script runs, and in headless runs,
// real keyboard, mouse, touch and controller input is ignored so that runs
// repeat exactly; quitting, window and device events still count.
//
// Per-frame flags (GetKeyDown, pointerPressed, ...) hold for the frame in
// which the change was applied.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/keys.h"
#include "engine/input/pointer.h"
#include "engine/input/swipe.h"
#include "engine/math.h"
#include "engine/module.h"

namespace zw {

// One input as the input module applies it (real or injected). Pixels are
// screen pixels with the origin top left and y down.
enum class InputEventType : uint8_t { PointerDown, PointerMove, PointerUp, PointerCancel, KeyDown, KeyUp, ButtonDown, ButtonUp, Wheel };
struct InputEvent {
  InputEventType type = InputEventType::PointerMove;
  int pointerId = 0;
  Vec2 pixel{0, 0};
  Key key = Key::Unknown;
  ControllerButton button = ControllerButton::A;
  Vec2 wheel{0, 0};  // Wheel: notches, x to the right, y away from the user
};

struct InputDef {
  // Headless runs have no player: real keyboard, pointer and controller
  // input is ignored (injected input still counts) and controllers stay closed.
  bool headless = true;
  SwipeDef swipe;
};

class Input : public EngineModule {
 public:
  explicit Input(const InputDef& def = {});
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The input module of the current engine, or nullptr.
  static Input* Current();
  static Input* Get() { return Current(); }  // the older name

  const char* name() const override { return "input"; }
  void BeginFrame() override;

  // ---- keyboard (Key::Escape is also the system back key)
  bool GetKey(Key key) const;      // held
  bool GetKeyDown(Key key) const;  // went down this frame
  bool GetKeyUp(Key key) const;    // went up this frame
  bool anyKeyDown() const;

  // ---- game controllers (any connected controller)
  bool GetControllerButton(ControllerButton b) const;
  bool GetControllerButtonDown(ControllerButton b) const;
  bool GetControllerButtonUp(ControllerButton b) const;
  // Numbered joystick buttons: 0 A, 1 B or Back (the back button), 2 X, 3 Y,
  // 4 left shoulder, 5 right shoulder, 7 Start.
  bool GetJoystickButtonDown(int number) const;
  // The back key: Escape, or a controller's B or Back button, went down this frame.
  bool GetBackDown() const;
  // Names of the connected joysticks (entries may be empty strings).
  const std::vector<std::string>& joystickNames() const { return joystickNames_; }

  // ---- pointer (mouse left button and fingers)
  Vec2 pointerPosition() const;                     // last pointer point, y up
  Vec2 pointerPixel() const { return lastPixel_; }  // the same, top left, y down
  bool pointerHeld() const;                         // any pointer is down
  bool pointerPressed() const { return pressedThisFrame_; }    // one went down this frame
  bool pointerReleased() const { return releasedThisFrame_; }  // one went up this frame
  int pointerCount() const;                         // pointers down now
  // Mouse wheel notches turned this frame (x to the right, y away from the user).
  Vec2 wheel() const { return wheel_; }

  // ---- pointer listeners (see engine/input/pointer.h). A listener must be
  // removed before it is destroyed; removing it drops its captures silently.
  void AddPointerListener(PointerListener* listener, int priority);
  void RemovePointerListener(PointerListener* listener);
  SwipeRecognizer& swipes() { return swipes_; }

  // ---- injection: screen pixels with the origin top left and y down.
  // pointerId 0.. are fingers; kMousePointerId is the mouse's left button.
  void InjectPointerDown(Vec2 pixel, int pointerId = 0);
  void InjectPointerMove(Vec2 pixel, int pointerId = 0);
  void InjectPointerUp(Vec2 pixel, int pointerId = 0);
  void InjectKeyDown(Key key);
  void InjectKeyUp(Key key);
  void InjectButtonDown(ControllerButton b);
  void InjectButtonUp(ControllerButton b);
  void InjectWheel(Vec2 notches);
  // Ends a held pointer without a release (as when the window loses focus).
  void InjectPointerCancel(int pointerId = 0);
  // Any input event (ids are checked as by the calls above).
  void Inject(const InputEvent& e);
  int pendingInjected() const { return static_cast<int>(queue_.size()); }

  // ---- real player input (keyboard, pointer, controller buttons from SDL).
  // A running script turns it off so that its run repeats exactly.
  void SetPlayerInputEnabled(bool enabled) { playerInput_ = enabled; }
  bool playerInputEnabled() const { return playerInput_; }

  // The input clock (seconds of unscaled frame time).
  double clock() const { return clock_; }

  // ---- recording: every input that changes the input state (a press, a
  // move, a release, a key or button going down or up) is handed to the
  // observer as it is applied, in the order applied. One observer; nullptr
  // removes it.
  using Observer = std::function<void(const InputEvent&)>;
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

 private:
  friend struct InputSdl;  // the SDL translation (engine/src/input/input_sdl.cpp)
  using EventType = InputEventType;
  // The one path every input takes.
  void Apply(const InputEvent& e);
  // Cancels every held pointer and releases held keys and buttons (focus lost).
  void ReleaseAll();

  struct Listener {
    PointerListener* listener;
    int priority;
    uint64_t order;
  };
  struct Pointer {
    int id = 0;
    bool down = false;
    Vec2 pixel{0, 0};
    PointerListener* capture = nullptr;
  };
  PointerEvent MakePointerEvent(const Pointer& p) const;
  Pointer& PointerSlot(int id);
  void DispatchPress(Pointer& p);

  static constexpr int kMaxPointers = 11;  // mouse + ten fingers

  InputDef def_;
  SwipeRecognizer swipes_;
  std::vector<Listener> listeners_;
  std::vector<PointerListener*> scratch_;
  uint64_t nextOrder_ = 0;
  std::array<Pointer, kMaxPointers> pointers_{};
  Vec2 lastPixel_{0, 0};
  bool pressedThisFrame_ = false;
  Vec2 wheel_{0, 0};
  bool releasedThisFrame_ = false;
  std::array<uint8_t, kKeyCount> keyHeld_{}, keyDown_{}, keyUp_{};
  std::array<uint8_t, kControllerButtonCount> buttonHeld_{}, buttonDown_{}, buttonUp_{};
  std::vector<InputEvent> queue_;
  std::vector<InputEvent> applying_;
  std::vector<std::string> joystickNames_;
  bool playerInput_ = true;
  double clock_ = 0;
  Observer observer_;
  // SDL side.
  struct Finger {
    bool used = false;
    int64_t touchId = 0;
    int64_t fingerId = 0;
  };
  bool controllersInitialised_ = false;  // initialisation was tried
  bool controllerSubsystemOwned_ = false;
  std::vector<void*> controllers_;  // SDL_GameController*
  std::array<Finger, kMaxPointers - 1> fingers_{};
  Input* previous_ = nullptr;
};

}  // namespace zw
