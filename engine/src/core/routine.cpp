/*
 * Each tick tells whether a routine's current wait is over: 0.5 seconds, ticked by 0.25, ends on
 * the second tick.
 */
#include "engine/routine.h"

namespace zw {

bool Routine::Tick(float deltaTime) {
  if (done()) return false;
  RoutineWait& w = wait();
  switch (w.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::Frame:
      return true;
    case RoutineWait::Kind::Seconds:
      w.seconds -= deltaTime;
      return w.seconds <= 0;
    case RoutineWait::Kind::Until:
      return !w.until || w.until();
  }
  return true;
}

}  // namespace zw
