// The frame wait never ends before its time, whatever fraction of a
// millisecond is left (a wait rounded to whole milliseconds ends early).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/frame_pacing.h"

namespace {

double SecondsSince(uint64_t start) {
  return static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
}

TEST(FramePacing, TheWaitEndsNoEarlierThanAskedAndAtOnceWhenItIsPast) {
  for (double seconds : {0.0004, 0.0027, 0.0101}) {
    const uint64_t start = SDL_GetPerformanceCounter();
    zw::WaitUntil(start, seconds);
    EXPECT_GE(SecondsSince(start), seconds) << seconds;
  }
  const uint64_t start = SDL_GetPerformanceCounter();
  zw::WaitUntil(start - SDL_GetPerformanceFrequency(), 0.5);  // half a second ago
  EXPECT_LT(SecondsSince(start), 0.25);
}

}  // namespace
