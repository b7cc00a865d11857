#pragma once
// Switches off the shadows of every active light in the loaded scenes, once,
// at start (for devices where shadows cost too much).
//
//   { "type": "DisableRuntimeShadows" }
#include "engine/component.h"
#include "engine/registry.h"

class DisableRuntimeShadows : public zw::Component {
 public:
  void Start() override;

  static void Reflect(zw::FieldBuilder<DisableRuntimeShadows>&) {}
};
