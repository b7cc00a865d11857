/*
 * Turns injected and polled input into per-frame key, controller button and pointer state, and
 * routes pointer presses to listeners. Once a frame BeginFrame clears the one-frame flags, applies
 * the queued injected events and then lets InputSdl poll. Queued events go through Apply, which
 * updates the state, tells the observer and calls the listener that captured the pointer. The
 * Inject methods only queue, so their effect shows after the next BeginFrame.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <memory>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/time.h"
#include "input/input_sdl.h"

namespace zw {

namespace {
// The current instance. Each Input remembers the one before it in previous_ and can hand the place
// back when destroyed.
Input* g_current = nullptr;

// The enum's number is the slot in the state arrays, so enumerators have to stay below the array
// sizes.
inline size_t Index(Key k) { return static_cast<size_t>(k); }
inline size_t Index(ControllerButton b) { return static_cast<size_t>(b); }
}  // namespace

// Only the headless flag comes from the engine's config; the swipe settings stay at the defaults
// of InputDef.
ZW_REGISTER_MODULE(input, "input", 0, [](Engine& engine, const EngineDef& config) -> std::unique_ptr<EngineModule> {
  InputDef def;
  def.headless = config.headless;
  return std::make_unique<Input>(def);
});

Input::Input(const InputDef& def) : def_(def), swipes_(def.swipe) {
  previous_ = g_current;
  g_current = this;
  // The swipe recognizer is an ordinary listener, so one with a higher priority is offered a press
  // first and can keep it from becoming a swipe.
  AddPointerListener(&swipes_, kSwipePointerPriority);
  // Both buffers are reserved because BeginFrame swaps them, so each takes its turn as the queue.
  queue_.reserve(64);
  applying_.reserve(64);
}

Input::~Input() {
  InputSdl::Shutdown(*this);
  // If an instance made later is current, it stays so.
  if (g_current == this) g_current = previous_;
}

Input* Input::Current() { return g_current; }

// ---- frame

void Input::BeginFrame() {
  // This clock stamps pointer events, so swipe durations follow unscaled time and do not stretch
  // when game time is slowed.
  clock_ += Time::Get().unscaledDeltaTime();
  swipes_.SetScreenSize(static_cast<float>(Platform::Get().screenWidth()), static_cast<float>(Platform::Get().screenHeight()));
  // The held arrays are left alone here; only the down and up flags last a single frame. Clearing
  // has to come before events are applied, or this frame's presses would be lost.
  keyDown_.fill(0);
  keyUp_.fill(0);
  buttonDown_.fill(0);
  buttonUp_.fill(0);
  pressedThisFrame_ = false;
  releasedThisFrame_ = false;
  wheel_ = {0, 0};

  // Events injected while applying (by a listener) wait for the next frame.
  applying_.swap(queue_);
  // Looping over applying_ also keeps the iteration valid when a listener injects an event and
  // queue_ has to grow.
  for (const InputEvent& e : applying_) Apply(e);
  applying_.clear();

  // Headless runs have no player: only injected input counts there.
  InputSdl::Poll(*this, !def_.headless && playerInput_);
}

// ---- keys and buttons

bool Input::GetKey(Key key) const { return keyHeld_[Index(key)] != 0; }
bool Input::GetKeyDown(Key key) const { return keyDown_[Index(key)] != 0; }
bool Input::GetKeyUp(Key key) const { return keyUp_[Index(key)] != 0; }
bool Input::anyKeyDown() const {
  return std::any_of(keyDown_.begin(), keyDown_.end(), [](uint8_t v) { return v != 0; });
}

bool Input::GetControllerButton(ControllerButton b) const { return buttonHeld_[Index(b)] != 0; }
bool Input::GetControllerButtonDown(ControllerButton b) const { return buttonDown_[Index(b)] != 0; }
bool Input::GetControllerButtonUp(ControllerButton b) const { return buttonUp_[Index(b)] != 0; }

// Button 1 answers for both B and Back, which GetBackDown relies on. Numbers without a case, such
// as 6, give false.
bool Input::GetJoystickButtonDown(int number) const {
  switch (number) {
    case 0: return GetControllerButtonDown(ControllerButton::A);
    case 1: return GetControllerButtonDown(ControllerButton::B) || GetControllerButtonDown(ControllerButton::Back);
    case 2: return GetControllerButtonDown(ControllerButton::X);
    case 3: return GetControllerButtonDown(ControllerButton::Y);
    case 4: return GetControllerButtonDown(ControllerButton::LeftShoulder);
    case 5: return GetControllerButtonDown(ControllerButton::RightShoulder);
    case 7: return GetControllerButtonDown(ControllerButton::Start);
    default: return false;
  }
}

bool Input::GetBackDown() const { return GetKeyDown(Key::Escape) || GetJoystickButtonDown(1); }

// ---- pointer state

Vec2 Input::pointerPosition() const {
  // Pixels count down from the top edge, positions up from the bottom: on a screen 1080 high,
  // pixel y 100 becomes 980.
  return {lastPixel_.x, static_cast<float>(Platform::Get().screenHeight()) - lastPixel_.y};
}

bool Input::pointerHeld() const {
  return std::any_of(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.down; });
}

int Input::pointerCount() const {
  return static_cast<int>(std::count_if(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.down; }));
}

Input::Pointer& Input::PointerSlot(int id) {
  ZW_ASSERT(id >= kMousePointerId && id < kMaxPointers - 1, "pointer id out of range (mouse -1, fingers 0..9)");
  // The mouse, id -1, takes slot 0 and finger 0 takes slot 1, hence the upper limit of
  // kMaxPointers - 1 on the id.
  Pointer& p = pointers_[static_cast<size_t>(id + 1)];
  p.id = id;
  return p;
}

PointerEvent Input::MakePointerEvent(const Pointer& p) const {
  PointerEvent e;
  e.pointerId = p.id;
  e.mouse = p.id == kMousePointerId;
  e.pixel = p.pixel;
  e.position = {p.pixel.x, static_cast<float>(Platform::Get().screenHeight()) - p.pixel.y};
  // Events applied in the same frame share one time, whenever they were injected.
  e.time = clock_;
  return e;
}

// ---- listeners

void Input::AddPointerListener(PointerListener* listener, int priority) {
  ZW_ASSERT(listener != nullptr, "null pointer listener");
  // Adding a listener again moves it instead of listing it twice, and drops any pointer it had
  // captured.
  RemovePointerListener(listener);
  Listener entry{listener, priority, nextOrder_++};
  // Keeps the list sorted from high to low priority, with equals in the order they were added: a
  // new 5 in 10, 5, 0 goes just before the 0.
  auto at = std::find_if(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.priority < priority; });
  listeners_.insert(at, entry);
}

// A captured pointer loses its listener without a cancel call. It stays down, but its later moves
// and release reach no listener.
void Input::RemovePointerListener(PointerListener* listener) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.listener == listener; });
  for (Pointer& p : pointers_)
    if (p.capture == listener) p.capture = nullptr;
}

// Offers the press in priority order until a listener returns true. That one captures the pointer
// and gets its drags and its release or cancel.
void Input::DispatchPress(Pointer& p) {
  PointerEvent e = MakePointerEvent(p);
  // A copy, so that listeners may add or remove listeners while a press is offered.
  scratch_.clear();
  for (const Listener& l : listeners_) scratch_.push_back(l.listener);
  for (PointerListener* l : scratch_) {
    // An earlier listener may have removed this one, and perhaps destroyed it, so the pointer is
    // looked up before it is called.
    bool stillListed = std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& x) { return x.listener == l; });
    if (!stillListed) continue;
    if (l->OnPointerDown(e)) {
      p.capture = l;
      return;
    }
  }
}

// ---- the one path

void Input::Apply(const InputEvent& e) {
  // The observer runs before the state changes. Events that would change nothing, such as the
  // release of a key that is not held, leave before reaching it.
  switch (e.type) {
    case EventType::PointerDown: {
      Pointer& p = PointerSlot(e.pointerId);
      if (observer_) observer_(e);
      if (p.down) {  // a second press without a release: end the first one
        // The pixel is not updated yet, so the cancel reports where the first press last was.
        if (PointerListener* c = p.capture) { p.capture = nullptr; c->OnPointerCancel(MakePointerEvent(p)); }
      }
      p.down = true;
      p.pixel = e.pixel;
      p.capture = nullptr;
      lastPixel_ = e.pixel;
      pressedThisFrame_ = true;
      DispatchPress(p);
      break;
    }
    case EventType::PointerMove: {
      Pointer& p = PointerSlot(e.pointerId);
      if (observer_) observer_(e);
      p.pixel = e.pixel;
      lastPixel_ = e.pixel;
      // A move without a press, such as a hovering mouse, only updates the position.
      if (p.down && p.capture) p.capture->OnPointerDrag(MakePointerEvent(p));
      break;
    }
    case EventType::PointerUp: {
      Pointer& p = PointerSlot(e.pointerId);
      if (!p.down) break;
      if (observer_) observer_(e);
      p.pixel = e.pixel;
      // Cleared before the callback, so pointerHeld no longer counts this pointer when the
      // listener asks.
      p.down = false;
      lastPixel_ = e.pixel;
      releasedThisFrame_ = true;
      if (PointerListener* c = p.capture) {
        p.capture = nullptr;
        c->OnPointerUp(MakePointerEvent(p));
      }
      break;
    }
    case EventType::PointerCancel: {
      Pointer& p = PointerSlot(e.pointerId);
      if (!p.down) break;
      if (observer_) observer_(e);
      // The event's pixel is not used: the listener gets the pointer's last known place. A cancel
      // does not set releasedThisFrame_ either.
      p.down = false;
      if (PointerListener* c = p.capture) {
        p.capture = nullptr;
        c->OnPointerCancel(MakePointerEvent(p));
      }
      break;
    }
    case EventType::KeyDown:
      // Repeated downs of a held key are dropped, so keyDown_ marks only the change from up to
      // down.
      if (e.key == Key::Unknown || keyHeld_[Index(e.key)]) break;
      if (observer_) observer_(e);
      keyHeld_[Index(e.key)] = 1;
      keyDown_[Index(e.key)] = 1;
      break;
    case EventType::KeyUp:
      if (e.key == Key::Unknown || !keyHeld_[Index(e.key)]) break;
      if (observer_) observer_(e);
      keyHeld_[Index(e.key)] = 0;
      keyUp_[Index(e.key)] = 1;
      break;
    case EventType::ButtonDown:
      if (buttonHeld_[Index(e.button)]) break;
      if (observer_) observer_(e);
      buttonHeld_[Index(e.button)] = 1;
      buttonDown_[Index(e.button)] = 1;
      break;
    case EventType::ButtonUp:
      if (!buttonHeld_[Index(e.button)]) break;
      if (observer_) observer_(e);
      buttonHeld_[Index(e.button)] = 0;
      buttonUp_[Index(e.button)] = 1;
      break;
    case EventType::Wheel:
      if (e.wheel.x == 0 && e.wheel.y == 0) break;
      if (observer_) observer_(e);
      // Several wheel events in one frame add up: two of one notch read as two.
      wheel_ += e.wheel;
      break;
  }
}

// Going through Apply gives listeners their cancel and sets the up flags. Keys and buttons that
// are not held are dropped there, so the loops can run over all of them.
void Input::ReleaseAll() {
  for (Pointer& p : pointers_)
    if (p.down) Apply({EventType::PointerCancel, p.id});
  for (int k = 0; k < kKeyCount; ++k) Apply({EventType::KeyUp, 0, {}, static_cast<Key>(k)});
  for (int b = 0; b < kControllerButtonCount; ++b)
    Apply({EventType::ButtonUp, 0, {}, Key::Unknown, static_cast<ControllerButton>(b)});
}

// ---- injection

namespace {
// Checked when injecting, so a bad id fails at the caller and not later in BeginFrame.
void CheckPointerId(int id) {
  ZW_ASSERT(id >= kMousePointerId && id < 10, "pointer id out of range (mouse -1, fingers 0..9)");
}
}  // namespace

void Input::InjectPointerDown(Vec2 pixel, int pointerId) {
  CheckPointerId(pointerId);
  queue_.push_back({EventType::PointerDown, pointerId, pixel});
}
void Input::InjectPointerMove(Vec2 pixel, int pointerId) {
  CheckPointerId(pointerId);
  queue_.push_back({EventType::PointerMove, pointerId, pixel});
}
void Input::InjectPointerUp(Vec2 pixel, int pointerId) {
  CheckPointerId(pointerId);
  queue_.push_back({EventType::PointerUp, pointerId, pixel});
}
void Input::InjectPointerCancel(int pointerId) {
  CheckPointerId(pointerId);
  queue_.push_back({EventType::PointerCancel, pointerId});
}
void Input::Inject(const InputEvent& e) {
  switch (e.type) {
    case EventType::PointerDown:
    case EventType::PointerMove:
    case EventType::PointerUp:
    case EventType::PointerCancel: CheckPointerId(e.pointerId); break;
    default: break;
  }
  queue_.push_back(e);
}
void Input::InjectWheel(Vec2 notches) {
  InputEvent e;
  e.type = EventType::Wheel;
  e.wheel = notches;
  queue_.push_back(e);
}
// A down and an up injected together land in the same frame: GetKeyDown and GetKeyUp are both true
// then, while GetKey is false.
void Input::InjectKeyDown(Key key) { queue_.push_back({EventType::KeyDown, 0, {}, key}); }
void Input::InjectKeyUp(Key key) { queue_.push_back({EventType::KeyUp, 0, {}, key}); }
void Input::InjectButtonDown(ControllerButton b) { queue_.push_back({EventType::ButtonDown, 0, {}, Key::Unknown, b}); }
void Input::InjectButtonUp(ControllerButton b) { queue_.push_back({EventType::ButtonUp, 0, {}, Key::Unknown, b}); }

}  // namespace zw
