/*
 * Component calls that lean on the owning object and its world: the enabled flag is kept here,
 * while activation and routines are handed to the world, and a component without an owner skips
 * the world or asserts.
 */
#include "engine/component.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace zw {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The new flag is already stored, but the world hears of it only while the object is active.
  if (!owner_ || !owner_->activeInHierarchy()) return;
  if (enabled) {
    owner_->world().ActivateComponent(*this);
  } else {
    owner_->world().DeactivateComponent(*this);
  }
}

void Component::StartRoutine(Routine routine) {
  ZW_ASSERT(owner_ != nullptr, "StartRoutine on a component without an object");
  if (!routine.valid()) return;
  // Only an inactive object refuses; a disabled component on an active object still gets its
  // routine.
  if (!isActiveAndEnabled() && !owner_->activeInHierarchy()) {
    log::Warning("Component::StartRoutine, not started: the object '" + owner_->name() + "' is inactive");
    return;
  }
  owner_->world().AddRoutine(*this, std::move(routine));
}

void Component::StopAllRoutines() {
  if (owner_) owner_->world().StopRoutines(*this);
}

const std::string& Component::TypeName() const {
  static const std::string empty;
  return typeInfo_ ? typeInfo_->name : empty;
}

}  // namespace zw
