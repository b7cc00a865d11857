#pragma once
// Waiting for the next frame. The system's sleep wakes up to a few tenths of
// a millisecond late, and a wait rounded to whole milliseconds would lose up
// to one of them every frame: the wait sleeps to shortly before its end and
// yields the processor for the rest, so it ends within a few microseconds of
// the moment asked for.
#include <cstdint>

namespace zw {

// Returns once `seconds` have passed since `startCounter`, a value of
// SDL_GetPerformanceCounter(); at once when they already have.
void WaitUntil(uint64_t startCounter, double seconds);

}  // namespace zw
