#include "engine/frame_pacing.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

namespace zw {
namespace {
// How early the sleep ends, to cover how late the system may wake it.
constexpr double kSleepMargin = 0.0005;
}  // namespace

void WaitUntil(uint64_t startCounter, double seconds) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  auto elapsed = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - startCounter) / freq; };
  const double left = seconds - elapsed();
  if (left <= 0) return;
  if (left > kSleepMargin) std::this_thread::sleep_for(std::chrono::duration<double>(left - kSleepMargin));
  while (elapsed() < seconds) std::this_thread::yield();
}

}  // namespace zw
