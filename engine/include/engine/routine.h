#pragma once
// Timed routines (C++20 coroutines) that resume in later frames:
//
//   zw::Routine Poll() {
//     for (;;) { Check(); co_await zw::WaitSeconds{1.0f}; }
//   }
//   ... StartRoutine(Poll());
//
// Waits: WaitSeconds (game time: stalls while the time scale is 0),
// NextFrame, WaitUntil (a condition checked once a frame) and WaitFor
// (an asynchronous operation with a done() method). Routines resume after the
// Update phase of the frame, and end with their owner component's object.
#include <coroutine>
#include <functional>
#include <memory>

namespace zw {

struct RoutineWait {
  enum class Kind { None, Seconds, Frame, Until };
  Kind kind = Kind::None;
  float seconds = 0;
  std::function<bool()> until;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using HandleType = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(HandleType h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { Destroy(); handle_ = o.handle_; o.handle_ = nullptr; }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool valid() const { return handle_ != nullptr; }
  bool done() const { return !handle_ || handle_.done(); }
  RoutineWait& wait() { return handle_.promise().wait; }
  void Resume() { if (handle_ && !handle_.done()) handle_.resume(); }
  // True when the routine is ready to run again this frame (and counts its wait down).
  bool Tick(float deltaTime);

 private:
  void Destroy() { if (handle_) { handle_.destroy(); handle_ = nullptr; } }
  HandleType handle_;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitSeconds {
  float seconds;
  detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::Seconds, seconds, {}}}; }
};
struct NextFrame {
  detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::Frame, 0, {}}}; }
};
struct WaitUntil {
  std::function<bool()> condition;
  detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::Until, 0, condition}}; }
};
// Waits until an asynchronous operation reports done(); the operation must
// outlive the wait (hold it in a shared_ptr).
template <class Op>
detail::WaitAwaiter WaitFor(std::shared_ptr<Op> op) {
  return {{RoutineWait::Kind::Until, 0, [op] { return !op || op->done(); }}};
}

}  // namespace zw
