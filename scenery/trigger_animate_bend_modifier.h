#pragma once
// Plants that bend when something passes: a collider entering the trigger
// volume bends the mesh by angleMaxDelta degrees in 0.125 s (with the
// defaults) and lets it spring back in 0.25 s, exactly to where it was.
//
//   { "type": "TriggerAnimateBendModifier", "bendModifier": ".:BendModifier" }
#include "engine/deform/bend_modifier.h"
#include "engine/registry.h"
#include "scenery/trigger_animate_modifier.h"

class TriggerAnimateBendModifier : public TriggerAnimateModifier<zw::BendModifier> {
 public:
  zw::Handle<zw::BendModifier> bendModifier;

  static void Reflect(zw::FieldBuilder<TriggerAnimateBendModifier>& f);

 protected:
  zw::Handle<zw::BendModifier>& target() override { return bendModifier; }
};
