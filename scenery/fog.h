#pragma once
// Gives the scene's fog its colour once, at start; whether there is fog at
// all stays as the scene has it.
//
//   { "type": "Fog", "fogColor": [0.6, 0.7, 0.8, 1] }
#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

class Fog : public zw::Component {
 public:
  zw::Color fogColor{0.5f, 0.5f, 0.5f, 1};

  void Start() override;

  static void Reflect(zw::FieldBuilder<Fog>& f) { f.Field("fogColor", &Fog::fogColor); }
};
