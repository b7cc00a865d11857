#include "gameplay/scene_music.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/log.h"

void SceneMusic::Awake() {
  zw::AudioSource* player = music.Get();
  if (!player || clip.empty() || player->clipName() == clip) return;
  if (!zw::AudioClip::IsPreset(clip)) {
    zw::log::Warning("SceneMusic: unknown music '" + clip + "'; the scene keeps its music");
    return;
  }
  // A player that already sounds (it woke up first) starts over with the new tune.
  const bool sounding = player->isPlaying() || player->isPaused();
  player->SetClip(clip);
  if (sounding) player->Play();
}

ZW_REGISTER_COMPONENT(SceneMusic);
