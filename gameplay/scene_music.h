#pragma once
// Gives a playable scene its own tune. The music player is shared by every
// playable scene (the heads-up display brings it); this component, on an
// object of the scene, switches that player to the scene's clip when the
// scene wakes up, before the player starts. The player stays the same, so
// the stored music volume and the settings' slider still apply. Without a
// player, or with an unknown clip, the scene keeps whatever music it has.
//
//   { "type": "SceneMusic", "music": "HUD/Music", "clip": "music_ranch" }
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace zw {
class AudioSource;
}

class SceneMusic : public zw::Component {
 public:
  zw::Handle<zw::AudioSource> music;
  std::string clip;

  void Awake() override;

  static void Reflect(zw::FieldBuilder<SceneMusic>& f) {
    f.Field("music", &SceneMusic::music).Field("clip", &SceneMusic::clip);
  }
};
