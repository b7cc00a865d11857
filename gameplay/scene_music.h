#pragma once
// A scene's own tune: on a scene object, it gives the scene's music player
// (the interface's "Music" source, shared by every scene) the scene's clip,
// so that each scene plays its own piece at the same music volume. A player
// that already plays starts over with the new clip; a missing player or an
// unknown clip changes nothing (the player warns about the clip).
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace zw {
class AudioSource;
}

class SceneMusic : public zw::Component {
 public:
  zw::Handle<zw::AudioSource> musicPlayer;  // default: the object "HUD/Music"
  std::string clip;                         // a preset name, e.g. "music-sunny"

  void Awake() override;
  void Start() override;
  void Preload() override;  // the tune is composed before the scene shows

  static void Reflect(zw::FieldBuilder<SceneMusic>& f) {
    f.Field("musicPlayer", &SceneMusic::musicPlayer).Field("clip", &SceneMusic::clip);
  }

 private:
  void Apply();
};
