/*
 * Swaps the shared player's clip from Awake and again from Start, keeping a player found by path
 * in musicPlayer for later calls, while Preload requests the preset in advance.
 */
#include "gameplay/scene_music.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

void SceneMusic::Awake() { Apply(); }

// Again at Start: the player may have been built after this component woke.
void SceneMusic::Start() { Apply(); }

void SceneMusic::Preload() {
  if (zw::AudioClip::IsPreset(clip)) zw::AudioClip::Preset(clip);
}

void SceneMusic::Apply() {
  zw::AudioSource* player = musicPlayer.Get();
  if (!player) {
    zw::GameObject* o = zw::World::Get().FindByPath("HUD/Music");
    player = o ? o->GetComponent<zw::AudioSource>() : nullptr;
    if (player) musicPlayer = zw::Handle<zw::AudioSource>(player);
  }
  // The name comparison makes the second call harmless: a tune already set in Awake, or carried
  // over from the previous scene, is not restarted.
  if (!player || clip.empty() || player->clipName() == clip) return;
  if (!zw::AudioClip::IsPreset(clip)) {
    zw::log::Warning("SceneMusic: no tune named '" + zw::log::Excerpt(clip) + "'; the music stays as it is");
    return;
  }
  // Read before SetClip, so the decision rests on the state under the old clip.
  const bool playing = player->isPlaying();
  player->SetClip(clip);
  if (playing) player->Play();
}

ZW_REGISTER_COMPONENT(SceneMusic);
