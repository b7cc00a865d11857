#pragma once
// Another object follows this one's activity: it is activated when this
// component is enabled and deactivated when it is disabled.
//
//   { "type": "OnEnableDisableMirror", "objectToMirrorState": "Lamp/Glow" }
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace zw {
class GameObject;
}

class OnEnableDisableMirror : public zw::Component {
 public:
  zw::Handle<zw::GameObject> objectToMirrorState;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(zw::FieldBuilder<OnEnableDisableMirror>& f) {
    f.Field("objectToMirrorState", &OnEnableDisableMirror::objectToMirrorState);
  }
};
