#pragma once
// Colours the light of whatever enters this trigger volume: the light on the
// entering object, or else the first one among its children. Nothing changes
// for an object without a light.
//
//   { "type": "TriggerSetColor", "colorOnTrigger": [1, 0, 0, 1] }
#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

class TriggerSetColor : public zw::Component {
 public:
  zw::Color colorOnTrigger{1, 0, 0, 1};

  void OnTriggerEnter(zw::Collider& other) override;

  static void Reflect(zw::FieldBuilder<TriggerSetColor>& f) {
    f.Field("colorOnTrigger", &TriggerSetColor::colorOnTrigger);
  }
};
