/*
 * Finds or adds an object's audio source, then sets clip and volume before starting it.
 */
#include "gameplay/sound_cue.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/game_object.h"

namespace sound_cue {

zw::AudioSource& SourceOn(zw::GameObject& object) {
  if (auto* source = object.GetComponent<zw::AudioSource>()) return *source;
  return *object.AddComponent<zw::AudioSource>();
}

void Play(zw::GameObject& object, std::string_view preset, float volume) {
  if (!object.activeInHierarchy()) return;
  zw::AudioSource& source = SourceOn(object);
  // Skips SetClip when the source already holds this preset, so a repeated cue just restarts it.
  if (source.clipName() != preset) source.SetClip(std::string(preset));
  source.SetVolume(volume);
  source.Play();
}

}  // namespace sound_cue
