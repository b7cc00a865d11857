// Scene-file fields of the trigger-driven bend and twist.
#include "scenery/trigger_animate_bend_modifier.h"
#include "scenery/trigger_animate_twist_modifier.h"

namespace {
// Registers the swing fields both components inherit, so their scene-file names stay the same in
// each.
template <class T>
void ReflectSwing(zw::FieldBuilder<T>& f) {
  // The address of an inherited member has the base class's pointer type, so float is named
  // outright instead of being deduced along with the class. The template keyword is needed because
  // f's type depends on T.
  f.template Field<float>("angleMaxDelta", &T::angleMaxDelta)
      .template Field<float>("angleRateOfChangeForward", &T::angleRateOfChangeForward)
      .template Field<float>("angleRateOfChangeBackward", &T::angleRateOfChangeBackward);
}
}  // namespace

void TriggerAnimateBendModifier::Reflect(zw::FieldBuilder<TriggerAnimateBendModifier>& f) {
  f.Field("bendModifier", &TriggerAnimateBendModifier::bendModifier);
  ReflectSwing(f);
}

void TriggerAnimateTwistModifier::Reflect(zw::FieldBuilder<TriggerAnimateTwistModifier>& f) {
  f.Field("twistModifier", &TriggerAnimateTwistModifier::twistModifier);
  ReflectSwing(f);
}

ZW_REGISTER_COMPONENT(TriggerAnimateBendModifier);
ZW_REGISTER_COMPONENT(TriggerAnimateTwistModifier);
