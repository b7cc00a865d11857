#pragma once
// A paper scroll rolled by two bend modifiers on this object: the second
// one's gizmo sits at pos - gap along x, the first one's at pos + gap, and the
// object stands at wpos.x + pos. Something else drives pos (ScrollSweep, an
// animation).
//
//   { "type": "Scroll", "pos": 0, "gap": 0.5, "wpos": [0, 1, 4] }
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {
class BendModifier;
}

class Scroll : public zw::Component {
 public:
  float pos = 0;
  float gap = 0.5f;
  zw::Vec3 wpos{0, 0, 0};

  void Start() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<Scroll>& f) {
    f.Field("pos", &Scroll::pos).Field("gap", &Scroll::gap).Field("wpos", &Scroll::wpos);
  }

 private:
  zw::Handle<zw::BendModifier> first_;
  zw::Handle<zw::BendModifier> second_;
};
