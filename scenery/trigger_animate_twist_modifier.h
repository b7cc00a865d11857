#pragma once
// A prop that twists when something passes: a collider entering the trigger
// volume twists the mesh by angleMaxDelta degrees and back (with the
// defaults 2000 degrees in about 0.11 s and back in about 0.22 s).
//
//   { "type": "TriggerAnimateTwistModifier", "twistModifier": ".:TwistModifier" }
#include "engine/deform/twist_modifier.h"
#include "engine/registry.h"
#include "scenery/trigger_animate_modifier.h"

class TriggerAnimateTwistModifier : public TriggerAnimateModifier<zw::TwistModifier> {
 public:
  zw::Handle<zw::TwistModifier> twistModifier;

  TriggerAnimateTwistModifier() {
    angleMaxDelta = 2000;
    angleRateOfChangeForward = -18000;
    angleRateOfChangeBackward = 9000;
  }

  static void Reflect(zw::FieldBuilder<TriggerAnimateTwistModifier>& f);

 protected:
  zw::Handle<zw::TwistModifier>& target() override { return twistModifier; }
};
