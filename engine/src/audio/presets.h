#pragma once
// Builders of the named sound presets (internal to the audio module).
#include "engine/audio/audio_clip.h"

namespace zw::audio_presets {

constexpr int kRate = 44100;

// The looping background tunes: the main one, and one for each kind of scene.
AudioClip ComposeMusic();
AudioClip ComposeMusicSunny();
AudioClip ComposeMusicRanch();
AudioClip ComposeMusicDusk();
AudioClip ComposeMusicNight();

}  // namespace zw::audio_presets
