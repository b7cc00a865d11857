#pragma once
// Thick linear fog once, at start: fog on from 10 to 110 units in fogColor,
// and the main camera clears to that colour, so the far distance fades into
// one flat backdrop.
//
//   { "type": "SgsFog", "fogColor": [0.12, 0.1, 0.2, 1] }
#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

class SgsFog : public zw::Component {
 public:
  static constexpr float kFogStart = 10;
  static constexpr float kFogEnd = 110;
  zw::Color fogColor{0.5f, 0.5f, 0.5f, 1};

  void Start() override;

  static void Reflect(zw::FieldBuilder<SgsFog>& f) { f.Field("fogColor", &SgsFog::fogColor); }
};
